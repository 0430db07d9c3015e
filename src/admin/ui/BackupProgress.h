#pragma once

#include <QString>

class QWidget;
struct ServerConfig;

// Takes a backup of the central server into `file` while a progress dialog
// names each step, and tells the user how it ended. True when it was written.
bool backupWithProgress(const ServerConfig &server, const QString &file, QWidget *parent);
