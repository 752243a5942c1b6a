// TalvexSnr: a monitor for the measurement reports of an HF RFID reader on a serial port.

#include <QApplication>

#include "TalvexSnr.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(talvex::app::kAppVersion));
    talvex::app::theApp.InitInstance();
    return 0;
}
