// The clinic workstation.
#include "app/SingleInstance.h"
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

    const AppPaths paths = AppPaths::ofApplication();
    SingleInstance instance(paths.rootDir());
    // A second copy ends here, before it builds a database connection or a window.
    if (instance.handedToRunningCopy())
        return 0;

    MsgBoxService messageBox;
    // Installed before the workstation is built, since its constructor may already show a message.
    messages::install(&messageBox);

    Workstation workstation(paths);
    instance.listen();
    QObject::connect(&instance, &SingleInstance::activationRequested, [&workstation] { workstation.bringToFront(); });
    workstation.start();
    const int code = QApplication::exec();

    // Withdraws the pointer before the local messageBox is destroyed on return.
    messages::install(nullptr);
    return code;
}
