// yoklama-fetch: appends the attendance records of every terminal in the list to the
// transfer file, unattended (from cron or a systemd timer).
#include <QCoreApplication>

#include "fetch/FetchCommand.h"

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return runFetchCommand(QCoreApplication::arguments().mid(1));
}
