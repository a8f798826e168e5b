/*
 * Tests the frame receiver. Text is fed in pieces through ReceivePiece into a ReceiveBuffer, and a
 * RecordingSink writes each callback as a string so that whole event sequences can be compared.
 * Complete messages are dispatched as soon as they are in, and only an unfinished tail stays in
 * buffer.Text. The tests split messages at every position and check the per-message size limit and
 * the resynchronising after oversize input. They also cover stray or foreign text, handlers that
 * throw, and ReceivePiece called again from inside a dispatch on the same buffer.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "netplay/frame_codec.h"
#include "rules/game_messages.h"

namespace {

// Records every callback, in order, as one string in Events. Dispatch runs OnDispatch first, so
// any events a hook causes come before the dispatch's own entry.
class RecordingSink : public FrameSink {
public:
    void TooLarge() override { Events.push_back("too large"); }
    void Foreign(std::string_view start) override { Events.push_back("foreign " + std::string(start)); }
    void ForeignMessage(std::string_view message) override { Events.push_back("foreign message " + std::string(message)); }
    void Dispatch(std::string_view tag, std::string_view payload) override {
        if (OnDispatch) OnDispatch(tag, payload);
        // The exception's text comes back through Failed, as in "failed XJ4_ATAC Bad Field". A
        // throwing dispatch records nothing itself.
        if (payload == "throw") throw std::runtime_error("Bad Field");
        Events.push_back(std::string(tag) + "|" + std::string(payload));
    }
    void Failed(std::string_view tag, std::string_view why) override {
        Events.push_back("failed " + std::string(tag) + " " + std::string(why));
    }
    std::vector<std::string> Events;
    std::function<void(std::string_view, std::string_view)> OnDispatch;
};

// A's payload has no separator. B's payload arrives as "3~!9~!", with its field separators left
// in.
const std::string A = FrameMessage("XJ4_TEXT", "hello");
const std::string B = SurrenderNotice(3, 9);

// The result is false only once the text goes past the exact, case-sensitive "XZARVAN50.0:"
// header. The bare header, a different case or version, and empty text all give true.
TEST(FrameCodec, CheckForeignHeaderNeedsMoreThanTheHeader) {
    EXPECT_TRUE(CheckForeignHeader("XZARVAN50.0:"));
    EXPECT_FALSE(CheckForeignHeader("XZARVAN50.0:X"));
    EXPECT_TRUE(CheckForeignHeader("xzarvan50.0:X"));
    EXPECT_TRUE(CheckForeignHeader("XZARVAN40.0:XJ4_TEXT"));
    EXPECT_TRUE(CheckForeignHeader(""));
}

TEST(FrameCodec, AMessageSplitAnywhereIsDispatchedOnce) {
    // Cut runs from 1 to size-1 so that both pieces are non-empty. The first piece alone must
    // never produce an event.
    for (std::size_t cut = 1; cut < A.size(); ++cut) {
        ReceiveBuffer buffer;
        RecordingSink sink;
        ReceivePiece(buffer, A.substr(0, cut), 16000, sink);
        EXPECT_TRUE(sink.Events.empty()) << cut;
        ReceivePiece(buffer, A.substr(cut), 16000, sink);
        EXPECT_EQ(sink.Events, std::vector<std::string>{"XJ4_TEXT|hello"}) << cut;
        EXPECT_TRUE(buffer.empty());
    }
    ReceiveBuffer buffer;
    RecordingSink sink;
    // One character at a time across A and B also splits the boundary between the two messages.
    for (const char c : A + B) ReceivePiece(buffer, std::string(1, c), 16000, sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"XJ4_TEXT|hello", "XJ4_SURR|3~!9~!"}));
}

TEST(FrameCodec, CompleteMessagesGoAtOnceAndOnlyTheRestWaits) {
    ReceiveBuffer buffer;
    RecordingSink sink;
    // The first 20 characters of B are kept verbatim in buffer.Text. A is dispatched and not kept.
    ReceivePiece(buffer, A + B.substr(0, 20), 16000, sink);  // one and a half
    EXPECT_EQ(sink.Events, std::vector<std::string>{"XJ4_TEXT|hello"});
    EXPECT_EQ(buffer.Text, B.substr(0, 20));
    ReceivePiece(buffer, B.substr(20) + A, 16000, sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"XJ4_TEXT|hello", "XJ4_SURR|3~!9~!", "XJ4_TEXT|hello"}));
    EXPECT_TRUE(buffer.empty());
}

// The messages a burst of `count` chat lines of `length` characters makes.
std::string ChatBurst(int count, std::size_t length) {
    std::string burst;
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(i);
        // Each payload starts with its index and is padded with 'c' to length, so events can be
        // matched to their order. Length must be at least the number of digits of count-1.
        burst += FrameMessage("XJ4_TEXT", number + std::string(length - number.size(), 'c'));
    }
    return burst;
}

TEST(FrameCodec, TheLimitHoldsForOneMessageNotForABurst) {
    const std::string burst = ChatBurst(500, 100);
    // The burst is well over three limits. Pieces of 65536, 16001 or the whole burst hold many
    // messages at once, and none of them may count as too large.
    ASSERT_GT(burst.size(), 16000u * 3);
    for (const std::size_t piece : {burst.size(), std::size_t{65536}, std::size_t{16001}, std::size_t{997}}) {
        SCOPED_TRACE(piece);
        ReceiveBuffer buffer;
        RecordingSink sink;
        for (std::size_t at = 0; at < burst.size(); at += piece) {
            ReceivePiece(buffer, std::string_view(burst).substr(at, piece), 16000, sink);
        }
        ASSERT_EQ(sink.Events.size(), 500u);
        for (int i = 0; i < 500; ++i) {
            // 9 is the length of "XJ4_TEXT|", so this compares the tag and the leading index.
            EXPECT_EQ(sink.Events[static_cast<std::size_t>(i)].substr(0, 9 + std::to_string(i).size()),
                      "XJ4_TEXT|" + std::to_string(i));
        }
        EXPECT_TRUE(buffer.empty());
    }
}

TEST(FrameCodec, SizeLimitKeepsExactlyTheLimit) {
    const std::string start = FrameHeaderText.data() + std::string("XJ4_TEXT~!");
    for (const std::size_t limit : {std::size_t{16000}, std::size_t{1024 * 1024}}) {
        ReceiveBuffer buffer;
        RecordingSink sink;
        // The buffer ends one short of the limit, for example 15999 characters. The "y" then makes
        // exactly 16000, which is still kept without an event. The "z" goes past the limit: the
        // buffer is cleared, Resyncing is set, and one "too large" is reported.
        ReceivePiece(buffer, start + std::string(limit - start.size() - 1, 'x'), limit, sink);
        ReceivePiece(buffer, "y", limit, sink);
        EXPECT_EQ(buffer.Text.size(), limit);
        EXPECT_TRUE(sink.Events.empty());
        ReceivePiece(buffer, "z", limit, sink);
        EXPECT_TRUE(buffer.Text.empty());
        EXPECT_TRUE(buffer.Resyncing);
        EXPECT_EQ(sink.Events, std::vector<std::string>{"too large"});
    }
    // A whole message of exactly the limit goes; one more character, not.
    for (const std::size_t extra : {0, 1}) {
        ReceiveBuffer buffer;
        RecordingSink sink;
        // The payload is sized so that the framed message is exactly 16000 characters when extra
        // is 0 and 16001 when extra is 1.
        const std::string whole = FrameMessage("XJ4_TEXT", std::string(16000 - 26 + extra, 'x'));
        ReceivePiece(buffer, whole + A, 16000, sink);
        // Even when the first message is too large, A behind it in the same piece is still
        // dispatched.
        EXPECT_EQ(sink.Events.front(), extra == 0 ? "XJ4_TEXT|" + std::string(16000 - 26, 'x') : "too large");
        EXPECT_EQ(sink.Events.back(), "XJ4_TEXT|hello");
    }
    // No limit at all.
    ReceiveBuffer buffer;
    RecordingSink sink;
    // A limit of 0 turns the check off, so more than 20000 unterminated characters simply stay
    // buffered.
    ReceivePiece(buffer, start + std::string(20000, 'x'), 0, sink);
    EXPECT_TRUE(sink.Events.empty());
}

TEST(FrameCodec, AfterAnOversizeMessageTheNextOneArrivesWhateverTheSplit) {
    const std::string huge = FrameMessage("XJ4_TEXT", std::string(200000, 'h'));
    // The oversize text may also lack its terminator, or hold a stray end.
    for (const std::string& oversize : {huge, huge.substr(0, huge.size() - 4), huge + "~@~@"}) {
        const std::string text = oversize + B + A;
        for (const std::size_t piece : {std::size_t{5}, std::size_t{13}, std::size_t{4096}, std::size_t{16000},
                                        std::size_t{16001}, std::size_t{65536}, text.size()}) {
            SCOPED_TRACE(std::to_string(oversize.size()) + " in pieces of " + std::to_string(piece));
            ReceiveBuffer buffer;
            RecordingSink sink;
            for (std::size_t at = 0; at < text.size(); at += piece) {
                ReceivePiece(buffer, std::string_view(text).substr(at, piece), 16000, sink);
            }
            // Extra events may fall between the first and the last two. Only "too large" first and
            // B then A last are fixed.
            ASSERT_GE(sink.Events.size(), 3u);
            EXPECT_EQ(sink.Events.front(), "too large");
            // Nothing of the oversize text is taken for a message.
            EXPECT_EQ(std::vector<std::string>(sink.Events.end() - 2, sink.Events.end()),
                      (std::vector<std::string>{"XJ4_SURR|3~!9~!", "XJ4_TEXT|hello"}));
            EXPECT_TRUE(buffer.empty());
        }
    }
}

TEST(FrameCodec, StrayTextBetweenMessagesCostsOnlyItself) {
    struct Case {
        std::string Text;
        std::vector<std::string> Events;  // the text in one piece
    };
    // Blank stray text vanishes without an event. Stray text that ends in a terminator is reported
    // as a failure rather than as foreign. An older header gives a foreign message.
    const std::vector<Case> cases = {
        {A + "junk" + B, {"XJ4_TEXT|hello", "foreign message junk", "XJ4_SURR|3~!9~!"}},
        {A + "  " + B, {"XJ4_TEXT|hello", "XJ4_SURR|3~!9~!"}},
        {A + "junk~@~@" + B, {"XJ4_TEXT|hello", "failed XJ4_TEXT Message Too Short", "XJ4_SURR|3~!9~!"}},
        {A + "XZARVAN49.0:XJ4_TEXT~!old" + B,
         {"XJ4_TEXT|hello", "foreign message XZARVAN49.0:XJ4_TEXT~!old", "XJ4_SURR|3~!9~!"}},
    };
    // Only successful dispatches are kept. A split may report the stray text differently, but it
    // must never cost a real message.
    const auto dispatched = [](const std::vector<std::string>& events) {
        std::vector<std::string> messages;
        for (const std::string& e : events) {
            if (e.rfind("XJ4_", 0) == 0) messages.push_back(e);
        }
        return messages;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        ReceiveBuffer whole;
        RecordingSink sink;
        ReceivePiece(whole, c.Text, 16000, sink);
        EXPECT_EQ(sink.Events, c.Events);
        // Split anywhere after the first message, even so that the stray
        // text reaches an empty buffer, it still costs only itself.
        for (std::size_t cut = A.size(); cut < c.Text.size(); ++cut) {
            ReceiveBuffer buffer;
            RecordingSink split;
            ReceivePiece(buffer, c.Text.substr(0, cut), 16000, split);
            ReceivePiece(buffer, c.Text.substr(cut), 16000, split);
            EXPECT_EQ(dispatched(split.Events), dispatched(c.Events)) << cut;
            EXPECT_TRUE(buffer.empty()) << cut;
        }
    }
}

TEST(FrameCodec, ForeignStartsAndBlankStarts) {
    ReceiveBuffer buffer;
    RecordingSink sink;
    // A whole start under a foreign header is reported once, and nothing of it is kept.
    ReceivePiece(buffer, "XZARVAN40.0:XJ4LOGON~!", 16000, sink);
    EXPECT_EQ(sink.Events, std::vector<std::string>{"foreign XZARVAN40.0:XJ4LOGON~!"});
    EXPECT_TRUE(buffer.empty());

    // A start of 12 characters or fewer waits for the test until there are more.
    sink.Events.clear();
    // "GET / " is only 6 characters, too few to decide on. Once the second piece arrives, the
    // whole text is reported together.
    ReceivePiece(buffer, "GET / ", 16000, sink);
    EXPECT_TRUE(sink.Events.empty());
    ReceivePiece(buffer, "HTTP/1.1\r\n", 16000, sink);
    EXPECT_EQ(sink.Events, std::vector<std::string>{"foreign GET / HTTP/1.1\r\n"});

    // Only a blank start is thrown away.
    sink.Events.clear();
    // A start of nothing but spaces is dropped, so the A that follows is read from a clean buffer.
    ReceivePiece(buffer, "     ", 16000, sink);
    EXPECT_TRUE(buffer.empty());
    ReceivePiece(buffer, A, 16000, sink);
    EXPECT_EQ(sink.Events, std::vector<std::string>{"XJ4_TEXT|hello"});
}

TEST(FrameCodec, ABadMessageCostsOnlyItself) {
    ReceiveBuffer buffer;
    RecordingSink sink;
    const std::string thrower = FrameMessage("XJ4_ATAC", "throw");
    // Each faulty section gives exactly one event, and the parse goes on to B.
    ReceivePiece(buffer, A + "XZARVAN50.0:XJ4~@~@" + thrower + "XZARVAN49.0:XJ4_TEXT~!old~@~@" + B, 16000, sink);
    EXPECT_EQ(sink.Events, (std::vector<std::string>{"XJ4_TEXT|hello", "failed XJ4_TEXT Message Too Short",
                                                     "failed XJ4_ATAC Bad Field",
                                                     "foreign message XZARVAN49.0:XJ4_TEXT~!old", "XJ4_SURR|3~!9~!"}));
}

TEST(FrameCodec, ATerminatorInsideATextSplitsTheMessage) {
    ReceiveBuffer buffer;
    RecordingSink sink;
    // The terminator inside the payload ends the message at "one ". The remainder " two" plus the
    // real terminator then fails.
    ReceivePiece(buffer, FrameMessage("XJ4_TEXT", "one ~@~@ two"), 16000, sink);
    ASSERT_EQ(sink.Events.size(), 2u);
    EXPECT_EQ(sink.Events[0], "XJ4_TEXT|one ");
    EXPECT_EQ(sink.Events[1].rfind("failed XJ4_TEXT", 0), 0u);
}

// In the first case B is not yet in buffer.Text during A's dispatch, so the nested Confirmation is
// recorded before A and B follows. In the second case B's first 15 characters are buffered, so the
// nested piece completes B, which is recorded before A.
TEST(FrameCodec, ANestedReceiveDuringADispatchGoesOnFromWhatIsBuffered) {
    struct Case {
        std::string Outer;
        std::string Nested;  // arrives while the first message is handled
        std::string BufferedMeanwhile;
        std::vector<std::string> Events;
    };
    const std::vector<Case> cases = {
        // Nothing is left over: the nested piece starts on an empty buffer.
        {A + B, Confirmation(), "", {"XJ4_CONF|", "XJ4_TEXT|hello", "XJ4_SURR|3~!9~!"}},
        // The start of the next message waits there and is completed.
        {A + B.substr(0, 15), B.substr(15), B.substr(0, 15), {"XJ4_SURR|3~!9~!", "XJ4_TEXT|hello"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Outer);
        ReceiveBuffer buffer;
        RecordingSink sink;
        bool nested = false;
        sink.OnDispatch = [&](std::string_view tag, std::string_view) {
            // The nested flag keeps the hook to a single re-entry, even when the outer piece holds
            // another XJ4_TEXT.
            if (tag == "XJ4_TEXT" && !nested) {
                nested = true;
                EXPECT_EQ(buffer.Text, c.BufferedMeanwhile);
                ReceivePiece(buffer, c.Nested, 16000, sink);
            }
        };
        ReceivePiece(buffer, c.Outer, 16000, sink);
        EXPECT_EQ(sink.Events, c.Events);
        EXPECT_TRUE(buffer.empty());
    }
}

}  // namespace
