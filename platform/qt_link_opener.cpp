/*
 * Turns a requested file path or address into a URL the browser may receive, then opens it.
 * LinkAddress strips one pair of surrounding quotes and refuses any remaining quote or control
 * character. It then sends absolute paths to the help-folder check and everything else to the
 * web-address check. QtLinkOpener::Open logs each refusal or browser failure. On success it
 * remembers the caption of the window that was active before events ran.
 */
#include "platform/qt_link_opener.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

#include "rules/app_state.h"
#include "rules/status_log.h"
#include "rules/waits.h"

namespace {
// Enough of a refused text to recognise it in the log.
constexpr qsizetype kLoggedLength = 120;

// Catches C0 controls and DEL, so a tab or newline anywhere refuses the whole text.
bool HasControlCharacter(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return true;
    return false;
}

// A missing page has an empty canonical path and is refused. The trailing "/" in the prefix test
// keeps sibling folders out: with appPath "/g", "/g/help2/a.htm" fails against "/g/help/".
QUrl HelpPageAddress(const QString& path, const std::string& appPath) {
    if (appPath.empty()) return {};
    const QString helpFolder =
        QFileInfo(QString::fromStdString(appPath) + "/help").canonicalFilePath();
    const QFileInfo page(path);
    const QString canonical = page.canonicalFilePath();
    if (helpFolder.isEmpty() || canonical.isEmpty() || !page.isFile()) return {};
    if (!canonical.startsWith(helpFolder + "/")) return {};
    const QString suffix = QFileInfo(canonical).suffix().toLower();
    if (suffix != "htm" && suffix != "html") return {};
    return QUrl::fromLocalFile(canonical);
}

QUrl WebAddress(const QString& text) {
    // The empty-host check refuses forms such as "http:page" that StrictMode still accepts.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) return {};
    const QString scheme = url.scheme().toLower();
    if (scheme != "http" && scheme != "https") return {};
    if (url.host().isEmpty()) return {};
    return url;
}

std::string Printable(const std::string& text) {
    // Cuts the text to 120 bytes, turns control bytes into '?', and appends "..." only when
    // something was cut.
    std::string shown = text.substr(0, kLoggedLength);
    for (char& c : shown)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
    if (text.size() > shown.size()) shown += "...";
    return shown;
}
}  // namespace

QUrl LinkAddress(const std::string& fileOrAddress, const std::string& appPath) {
    QString text = QString::fromStdString(fileOrAddress);
    // A lone '"' has size 1, so it is not stripped and is refused next by the quote check.
    if (text.size() >= 2 && text.startsWith('"') && text.endsWith('"'))
        text = text.mid(1, text.size() - 2);
    if (text.isEmpty() || text.contains('"') || HasControlCharacter(text)) return {};
    if (text.startsWith('/')) return HelpPageAddress(text, appPath);
    return WebAddress(text);
}

QtLinkOpener::QtLinkOpener(UrlOpener opener) : Opener(std::move(opener)) {
    if (!Opener) Opener = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

void QtLinkOpener::Open(const std::string& fileOrAddress, bool showFront) {
    const QUrl url = LinkAddress(fileOrAddress, AppPath);
    if (url.isEmpty()) {
        LogStatus("Refused to open \"" + Printable(fileOrAddress) +
                      "\": only web pages and the game's help pages open.",
                  "Revu:");
        return;
    }
    // The caption is read before RunEventsOnce, so it names the window active when the open was
    // asked for.
    const QWidget* active = QApplication::activeWindow();
    const QString caption = active ? active->windowTitle() : QString();
    RunEventsOnce();
    // With no browser to open it, no return-to-game window waits for a page
    // that never comes.
    if (!Opener(url)) {
        LogStatus("No browser could open \"" + Printable(fileOrAddress) + "\".", "Revu:");
        return;
    }
    // The caption is kept only when the opener reported success and a return window was asked for.
    if (showFront) {
        RememberedCaption = caption;
        if (ShowFrontForm) ShowFrontForm(RememberedCaption);
    }
}
