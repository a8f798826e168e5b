#pragma once
#include <QComboBox>
#include <QListWidget>
#include <QString>
#include <QStringList>

// The drive, folder and file lists of a file chooser. Each reads the disk
// when told to and only then, so a test sees exactly what is there.

// The drives: on this system the roots of the file systems, normally "/".
class DriveListBox : public QComboBox {
    Q_OBJECT
public:
    explicit DriveListBox(QWidget* parent = nullptr);

    // The roots offered; the list starts with the machine's own.
    void SetDrives(const QStringList& roots);
    QString Drive() const { return currentText(); }
    // Selects the root that holds `path` (the longest that matches), without
    // raising Change.
    void SetDriveOf(const QString& path);

signals:
    // The user chose another drive.
    void Change();
};

// The folder list: the folders from the root down to the open one, then the
// open folder's own folders. Activating an entry (double-click or Enter)
// asks to open it.
class FolderListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FolderListBox(QWidget* parent = nullptr);

    // Opens `folder` and lists it. When it cannot be read, nothing changes
    // and `error` says why. Raises Change when the open folder changed.
    bool SetPath(const QString& folder, QString& error);
    // The open folder, absolute, without a trailing slash except the root.
    QString Path() const { return OpenFolder; }

signals:
    void Change();
    // The user activated the entry for `folder`.
    void Activated(const QString& folder);

private:
    QString OpenFolder;
};

// The files of one folder whose names end in the pattern's extension, any
// case of it, sorted by name.
class FileListBox : public QListWidget {
    Q_OBJECT
public:
    explicit FileListBox(QWidget* parent = nullptr);

    // The extension shown, with its point (".qzd").
    void SetExtension(const QString& extension) { Extension = extension; }
    QString Pattern() const { return "*" + Extension; }
    void SetPath(const QString& folder);
    QString Path() const { return Folder; }
    // Reads the folder again.
    void Refresh();
    // The selected entry's name, empty when none is selected.
    QString SelectedName() const;

private:
    QString Folder;
    QString Extension;
};
