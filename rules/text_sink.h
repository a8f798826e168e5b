#pragma once
#include <cstddef>
#include <string>

// A message box of a window (the world map's and the continent map's status
// and chat boxes) as the status log sees it. A line break counts as the two
// characters it is on disk (CR LF); texts are game text (Latin-1).
class TextSink {
public:
    virtual ~TextSink() = default;
    // Characters in the box.
    virtual std::size_t Length() = 0;
    // Keeps only the last `count` characters.
    virtual void KeepLast(std::size_t count) = 0;
    // Replaces the whole text; the caret goes to the end.
    virtual void Replace(const std::string& text) = 0;
    // Adds a line break and `text` at the end; the caret goes to the end, so
    // the text is the last one visible.
    virtual void AppendLine(const std::string& text) = 0;
    // Repaints the box at once, even while the caller keeps events waiting.
    virtual void ShowNow() = 0;
};

// A box held as text, for tests.
class RecordingTextSink : public TextSink {
public:
    std::size_t Length() override;
    void KeepLast(std::size_t count) override;
    void Replace(const std::string& text) override { Text = text; }
    void AppendLine(const std::string& text) override { Text += "\r\n" + text; }
    void ShowNow() override { ++Repaints; }

    std::string Text;
    int Repaints = 0;
};
