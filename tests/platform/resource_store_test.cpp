/*
 * Checks that negative, zero and unknown numbers, unknown names, and a name holding a relative
 * path all give empty results.
 */
#include <gtest/gtest.h>

#include "platform/resource_store.h"

TEST(ResourceStore, UnknownNumbersAndNamesGiveEmptyResults) {
    for (int number : {-1, 0, 99999}) {
        EXPECT_TRUE(ResourcePicture(number).isNull()) << number;
        EXPECT_TRUE(ResourceSound(number).isEmpty()) << number;
    }
    EXPECT_TRUE(DesignPicture("no-such-picture").isNull());
    EXPECT_TRUE(DesignPicture("../bitmaps/148").isNull());
}
