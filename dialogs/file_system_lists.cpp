/*
 * Implements the drive, folder and file lists of a file chooser on top of Qt list widgets and
 * std::filesystem. FolderListBox::SetPath reads the folder first and rebuilds its rows only on
 * success. Each row carries its full path in Qt::UserRole, so activation reports a path rather
 * than the indented text. DriveListBox raises Change only when the user activates an entry, and
 * FileListBox lists the files of Folder that match Pattern whenever SetPath or Refresh runs.
 */
#include "dialogs/file_system_lists.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {
// Converts through QFile's local encoding, so names with non-ASCII characters reach the file
// system as the same bytes Qt uses.
std::filesystem::path NativePath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QDir(path).absolutePath()); }

// The folders from the root down to `folder` (clean and absolute), the root
// first.
QStringList FolderChain(const QString& folder) {
    // Example: "/home/a" adds "/home/a", then "/home", then stops at "/", giving ["/", "/home",
    // "/home/a"]; for "/" itself the loop never runs and the chain is just ["/"].
    QStringList chain;
    QString walk = folder;
    while (walk.size() > 1) {
        chain.prepend(walk);
        const qsizetype cut = walk.lastIndexOf('/');
        walk = cut > 0 ? walk.left(cut) : QString("/");
    }
    chain.prepend("/");
    return chain;
}
}  // namespace

DriveListBox::DriveListBox(QWidget* parent) : QComboBox(parent) {
    QStringList roots;
    for (const QFileInfo& drive : QDir::drives()) roots << drive.absoluteFilePath();
    SetDrives(roots);
    // activated fires only for the user's choice, not for setCurrentIndex, which is why SetDriveOf
    // raises no Change.
    connect(this, &QComboBox::activated, this, [this](int) { emit Change(); });
}

void DriveListBox::SetDrives(const QStringList& roots) {
    clear();
    addItems(roots);
}

// The longest prefix wins: with roots "/" and "/mnt/", the path "/mnt/usb" selects "/mnt/"; with
// no match the selection stays as it is.
void DriveListBox::SetDriveOf(const QString& path) {
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemText(i);
        if (path.startsWith(root) && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0) setCurrentIndex(best);
}

FolderListBox::FolderListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit Activated(item->data(Qt::UserRole).toString()); });
}

bool FolderListBox::SetPath(const QString& folder, QString& error) {
    const QString wanted = CleanAbsolute(folder);
    // Read the whole folder before anything changes, so a folder that
    // cannot be read leaves the list as it was.
    std::error_code fault;
    std::filesystem::directory_iterator entries(NativePath(wanted), fault);
    QStringList children;
    for (; !fault && entries != std::filesystem::directory_iterator(); entries.increment(fault)) {
        std::error_code kindFault;
        // Entries whose kind cannot be read count as not folders and are skipped, as are names
        // that start with a dot.
        if (!entries->is_directory(kindFault)) continue;
        const QString name = QFile::decodeName(entries->path().filename().native().c_str());
        if (!name.startsWith('.')) children << name;
    }
    if (fault) {
        error = QString::fromLocal8Bit(fault.message()) + ": " + wanted;
        return false;
    }
    std::sort(children.begin(), children.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });

    clear();
    const QStringList chain = FolderChain(wanted);
    for (qsizetype depth = 0; depth < chain.size(); ++depth) {
        const QString& path = chain[depth];
        const QString name = depth == 0 ? path : QDir(path).dirName();
        // Each level indents two more spaces, and the open folder's children sit one level below
        // it.
        auto* item = new QListWidgetItem(QString(static_cast<int>(depth) * 2, ' ') + name, this);
        item->setData(Qt::UserRole, path);
    }
    // The root already ends in '/', so no double slash appears.
    const QString prefix = wanted.endsWith('/') ? wanted : wanted + "/";
    for (const QString& name : children) {
        auto* item = new QListWidgetItem(QString(static_cast<int>(chain.size()) * 2, ' ') + name, this);
        item->setData(Qt::UserRole, prefix + name);
    }
    // Selects the open folder's row, which is the last entry of the chain.
    setCurrentRow(static_cast<int>(chain.size()) - 1);

    // Listing the same folder again rebuilds the rows but raises no Change.
    const bool changed = wanted != OpenFolder;
    OpenFolder = wanted;
    if (changed) emit Change();
    return true;
}

FileListBox::FileListBox(QWidget* parent) : QListWidget(parent) {}

void FileListBox::SetPath(const QString& folder) {
    Folder = folder;
    Refresh();
}

void FileListBox::Refresh() {
    clear();
    // The list is cleared first, so without a folder or an extension it stays empty.
    if (Folder.isEmpty() || Extension.isEmpty()) return;
    // Name filters match in any case: "OLD.QZD" is a set-up file too.
    QDir dir(Folder, Pattern(), QDir::Name | QDir::IgnoreCase, QDir::Files);
    addItems(dir.entryList());
}

QString FileListBox::SelectedName() const {
    const QList<QListWidgetItem*> chosen = selectedItems();
    // Takes the first selected item's text, which for this list is the plain file name.
    return chosen.isEmpty() ? QString() : chosen.front()->text();
}
