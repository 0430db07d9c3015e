#include "data/AppPaths.h"
#include "updater/TForm1.h"
#include "updater/UpdaterMessages.h"

#include <QApplication>

// The updater takes no arguments; it works on the folder it was started from.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MessageBoxMessages messages;
    TForm1 window(AppPaths::ofApplication(), messages);
    window.show();
    return app.exec();
}
