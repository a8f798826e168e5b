/*
 * Checks that TextFromGame reads every byte as the character with the same code, as Latin-1 does,
 * and that TextToGame writes such text back byte for byte but turns each character beyond Latin-1
 * into one question mark.
 */
#include <gtest/gtest.h>

#include <QString>

#include "platform/game_text.h"

namespace {

TEST(GameText, EveryDisplayDecodesOneByteACharacter) {
    EXPECT_EQ(TextFromGame("Jos\xE9"), QString::fromUtf8("Jos\u00E9"));
    std::string all;
    // Byte 0 is left out, so shown[i - 1] must hold code i for each of the other 255 bytes.
    for (int i = 1; i < 256; ++i) all += static_cast<char>(i);
    const QString shown = TextFromGame(all);
    ASSERT_EQ(shown.size(), 255);
    for (int i = 1; i < 256; ++i) EXPECT_EQ(shown[i - 1].unicode(), i);
    EXPECT_EQ(TextToGame(shown), all);
}

TEST(GameText, WhatIsTypedOutsideLatinOneBecomesOneQuestionMarkACharacter) {
    // The euro sign is one UTF-16 unit, the face two: each is one "?".
    EXPECT_EQ(TextToGame(QString::fromUtf8("Zo\u00EB \u20AC \U0001F600!")), "Zo\xEB ? ?!");
    EXPECT_EQ(TextToGame(QString::fromUtf8("\u017B\u00F3\u0142w")), "?\xF3?w");
    EXPECT_EQ(TextToGame(QString()), "");
}

}  // namespace
