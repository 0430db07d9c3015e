// The clinic workstation.
#include "app/Workstation.h"
#include "data/AppPaths.h"
#include "widgets/Look.h"
#include "widgets/MsgBoxService.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("澄砚AI经方系统"));
    look::apply(app);

    MsgBoxService messageBox;
    messages::install(&messageBox);

    Workstation workstation(AppPaths::ofApplication());
    workstation.start();
    const int code = QApplication::exec();

    messages::install(nullptr);
    return code;
}
