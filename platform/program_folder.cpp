/*
 * Returns the directory of the running executable as a standard string.
 */
#include "platform/program_folder.h"

#include <QCoreApplication>

std::string ProgramFolder() { return QCoreApplication::applicationDirPath().toStdString(); }
