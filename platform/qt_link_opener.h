#pragma once
#include <QString>
#include <QUrl>
#include <functional>
#include <string>

#include "rules/shell_open.h"

// The address the browser gets for what a caller asked to open, or an empty
// URL when it must not be opened. Accepted: an http or https address, or the
// full path of an .htm or .html page inside `appPath` + "/help" (symbolic
// links resolved). One pair of surrounding double quotes is dropped; any
// other quote, a control character or any other scheme is refused.
QUrl LinkAddress(const std::string& fileOrAddress, const std::string& appPath);

// Opens links in the desktop's browser, never through a shell command line.
class QtLinkOpener : public LinkOpener {
public:
    using UrlOpener = std::function<bool(const QUrl&)>;
    // `opener` defaults to QDesktopServices::openUrl; tests record instead.
    explicit QtLinkOpener(UrlOpener opener = {});

    // Refused text gets a status-log line and opens nothing. Otherwise it
    // lets events run once and hands the address to the opener; once the
    // browser has it, the return-to-game window shows when asked, and the
    // caption of the window that was active is remembered. A browser that
    // cannot be started gets a status-log line and no return window.
    void Open(const std::string& fileOrAddress, bool showFront) override;

    // Shows the return-to-game window, given the remembered caption. Empty
    // until that window exists.
    std::function<void(const QString& activeCaption)> ShowFrontForm;
    // The caption of the window that was active when a page last opened
    // with the return-to-game window.
    QString RememberedCaption;

private:
    UrlOpener Opener;
};
