/*
 * Pins the byte layout of the country, continent and player records and of the two world data
 * files. Every number is packed little-endian at a fixed offset, text is padded with spaces, and
 * Unpack must give back exactly what Pack wrote. The helpers read integers and text straight from
 * the bytes, apart from the code under test. A field written at the wrong offset or in the wrong
 * byte order therefore fails even where a round trip would still agree.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "fixture_world.h"
#include "rules/world_records.h"

namespace {

// Assembles the low byte first. The cast turns values of 0x8000 and above negative, so bytes FE FF
// read as -2.
std::int16_t Int16At(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// Each byte is widened to unsigned 32 bits before shifting, so the top byte can move into the sign
// position without int overflow. The result is then taken as signed for fields such as -300000.
std::int32_t Int32At(std::span<const std::uint8_t> bytes, std::size_t offset) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[offset]) |
                                     (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[offset + 3]) << 24));
}

// Returns exactly length bytes, padding included, so trailing spaces are compared rather than
// trimmed.
std::string TextAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t length) {
    return std::string(reinterpret_cast<const char*>(bytes.data()) + offset, length);
}

// Every number field gets its own value, so a field packed in the wrong
// place or order cannot go unnoticed.
CountryInfo DistinctCountry() {
    std::int16_t next = 1000;
    CountryInfo info;
    // Exactly 35 characters, the whole name field, so no padding can hide a short write.
    info.Name = "Name of the country with 35 chars!!";
    info.Continent = next++;
    info.Reserved1 = next++;
    // The capital carries a byte above 0x7F, and the offset check expects it back unchanged in the
    // packed bytes.
    info.Capital = "Capit\xE4l";
    info.ButtonX = next++;
    info.ButtonY = next++;
    info.LabelLeft = next++;
    info.LabelTop = next++;
    info.LabelRight = next++;
    // A negative value checks that the sign survives packing; -2 is stored as FE FF.
    info.LabelBottom = -2;
    info.Population = 1273111040.0f;
    info.GDP = 3.5e11f;
    info.AirIndex = next++;
    info.OverseasNeighbour = next++;
    info.Reserved2 = next++;
    for (int i = 1; i <= MaxNeighbours; ++i) info.Neighbours[i] = next++;
    for (auto& path : info.GatewayPaths) {
        for (auto& step : path.Steps) step = next++;
    }
    // Only paths 1 to 4 are stored, so slot 0 is emptied; a value left there would be lost and the
    // round-trip comparison would fail.
    info.GatewayPaths[0] = CountryPath{};  // slot 0 is not packed
    for (auto* seeds : {&info.ContinentSeeds, &info.WorldSeeds}) {
        for (int i = 1; i <= MaxSeedPoints; ++i) seeds->X[i] = next++;
        for (int i = 1; i <= MaxSeedPoints; ++i) seeds->Y[i] = next++;
    }
    info.PointerX = next++;
    info.PointerY = next++;
    info.PinX = next++;
    info.PinY = next++;
    info.Reserved3 = next++;
    info.ReservedText = "reserved text";
    return info;
}

TEST(CountryRecord, RoundTripsEveryField) {
    const CountryInfo info = DistinctCountry();
    std::array<std::uint8_t, CountryRecordSize> bytes{};
    PackCountryInfo(info, bytes);
    EXPECT_EQ(UnpackCountryInfo(bytes), info);
}

// The offsets lay out the record. The name fills 0..34, the continent sits at 35 and the capital
// text at 39..59. Two floats follow at 72 and 76, then 15 neighbours from 86 to 114 and four
// gateway paths of 16 steps (32 bytes each) from 116. Next come 20 X then 20 Y seed values for the
// continent map from 244 and for the world map from 324, then pointer and pin at 404..410.
// Reserved text at 414 fills the record to 438 bytes.
TEST(CountryRecord, FieldsStandAtTheirOffsets) {
    const CountryInfo info = DistinctCountry();
    std::array<std::uint8_t, CountryRecordSize> bytes{};
    PackCountryInfo(info, bytes);
    const std::span<const std::uint8_t> b(bytes);

    EXPECT_EQ(TextAt(b, 0, 35), "Name of the country with 35 chars!!");
    EXPECT_EQ(TextAt(b, 39, 21), std::string("Capit\xE4l") + std::string(14, ' '));
    EXPECT_EQ(TextAt(b, 414, 24), "reserved text" + std::string(11, ' '));
    struct Field {
        const char* Name;
        std::size_t Offset;
        std::int16_t Value;
    };
    const Field fields[] = {
        {"Continent", 35, info.Continent},
        {"Reserved1", 37, info.Reserved1},
        {"ButtonX", 60, info.ButtonX},
        {"ButtonY", 62, info.ButtonY},
        {"LabelLeft", 64, info.LabelLeft},
        {"LabelTop", 66, info.LabelTop},
        {"LabelRight", 68, info.LabelRight},
        {"LabelBottom", 70, info.LabelBottom},
        {"AirIndex", 80, info.AirIndex},
        {"OverseasNeighbour", 82, info.OverseasNeighbour},
        {"Reserved2", 84, info.Reserved2},
        {"Neighbours 1", 86, info.Neighbours[1]},
        {"Neighbours 15", 114, info.Neighbours[15]},
        {"GatewayPaths 1 entry 0", 116, info.GatewayPaths[1].Steps[0]},
        {"GatewayPaths 2 entry 1", 150, info.GatewayPaths[2].Steps[1]},
        {"GatewayPaths 4 entry 15", 242, info.GatewayPaths[4].Steps[15]},
        {"ContinentSeeds X 1", 244, info.ContinentSeeds.X[1]},
        {"ContinentSeeds Y 1", 284, info.ContinentSeeds.Y[1]},
        {"WorldSeeds X 1", 324, info.WorldSeeds.X[1]},
        {"WorldSeeds Y 20", 402, info.WorldSeeds.Y[20]},
        {"PointerX", 404, info.PointerX},
        {"PointerY", 406, info.PointerY},
        {"PinX", 408, info.PinX},
        {"PinY", 410, info.PinY},
        {"Reserved3", 412, info.Reserved3},
    };
    for (const auto& field : fields) EXPECT_EQ(Int16At(b, field.Offset), field.Value) << field.Name;
    // The test host is little-endian, as the file.
    float population = 0;
    float gdp = 0;
    // The floats are copied out of the raw bytes with memcpy, which avoids aliasing casts and, on
    // a little-endian host, yields the value the file holds.
    std::memcpy(&population, &bytes[72], 4);
    std::memcpy(&gdp, &bytes[76], 4);
    EXPECT_EQ(population, info.Population);
    EXPECT_EQ(gdp, info.GDP);
}

// The continent record holds a 15-byte name, four int16 fields at 15..21, then links of 54 bytes
// from 23. Each link has eight int16 fields and a caption starting 16 bytes in. The description
// starts at 239, which is 23 + 4 × 54, and the last byte of the 739-byte record, 738, is still
// padding.
TEST(ContinentRecord, RoundTripsEveryFieldAtItsOffset) {
    ContinentInfo info;
    info.Name = "South America";
    info.FirstCountry = 41;
    info.LastCountry = 55;
    info.Reserved = 7;
    info.Bonus = 3;
    // Numbers counting up from 2000 give every link field its own value, so swapped fields or
    // links show up.
    std::int16_t next = 2000;
    for (int k = 1; k <= MaxContinentLinks; ++k) {
        ContinentLink& link = info.Links[k];
        link.GatewayCountry = next++;
        link.ArrowX = next++;
        link.ArrowY = next++;
        link.Reserved1 = next++;
        link.Reserved2 = next++;
        link.FarCountry = next++;
        link.Reserved3 = next++;
        link.Direction = next++;
        link.Caption = "caption " + std::to_string(k);
    }
    info.Description = "A description";
    std::array<std::uint8_t, ContinentRecordSize> bytes{};
    PackContinentInfo(info, bytes);
    EXPECT_EQ(UnpackContinentInfo(bytes), info);

    const std::span<const std::uint8_t> b(bytes);
    EXPECT_EQ(TextAt(b, 0, 15), "South America  ");
    EXPECT_EQ(Int16At(b, 15), 41);
    EXPECT_EQ(Int16At(b, 17), 55);
    EXPECT_EQ(Int16At(b, 19), 7);
    EXPECT_EQ(Int16At(b, 21), 3);
    for (int k = 1; k <= MaxContinentLinks; ++k) {
        const std::size_t start = 23 + 54 * (k - 1);
        const ContinentLink& link = info.Links[k];
        EXPECT_EQ(Int16At(b, start), link.GatewayCountry) << k;
        EXPECT_EQ(Int16At(b, start + 2), link.ArrowX) << k;
        EXPECT_EQ(Int16At(b, start + 4), link.ArrowY) << k;
        EXPECT_EQ(Int16At(b, start + 6), link.Reserved1) << k;
        EXPECT_EQ(Int16At(b, start + 8), link.Reserved2) << k;
        EXPECT_EQ(Int16At(b, start + 10), link.FarCountry) << k;
        EXPECT_EQ(Int16At(b, start + 12), link.Reserved3) << k;
        EXPECT_EQ(Int16At(b, start + 14), link.Direction) << k;
        EXPECT_EQ(TextAt(b, start + 16, 9), "caption " + std::to_string(k));
    }
    EXPECT_EQ(TextAt(b, 239, 13), "A description");
    EXPECT_EQ(b[738], ' ');
}

// The player record holds an 18-byte name, the kind as the single letter 'c' for a computer at 18,
// and int16 fields from 19. A 32-bit colour sits at 27, three int16 fields at 31..35, three 32-bit
// totals at 37..45, the flag at 49 and reserved text from 51. The totals exceed 16 bits and one is
// negative, so a narrowed or unsigned packing would fail.
TEST(PlayerRecord, RoundTripsEveryFieldAtItsOffset) {
    Player player;
    player.Name = "General Name";
    player.Kind = PlayerKindComputer;
    player.Status = PlayerOut;
    player.Ideology = 4;
    player.Photo = 17;
    player.BaseCountry = 123;
    player.Colour = RgbColour(1, 2, 3);
    player.Reserved1 = 11;
    player.Reserved2 = 12;
    player.Reserved3 = 13;
    player.Casualties = 100000;
    player.Recruited = 200000;
    player.Liquidated = -300000;
    player.Flag = 213;
    player.ReservedText = "0123456789abc";
    std::array<std::uint8_t, PlayerRecordSize> bytes{};
    PackPlayer(player, bytes);
    EXPECT_EQ(UnpackPlayer(bytes), player);

    const std::span<const std::uint8_t> b(bytes);
    EXPECT_EQ(TextAt(b, 0, 18), "General Name      ");
    EXPECT_EQ(TextAt(b, 18, 1), "c");
    EXPECT_EQ(Int16At(b, 19), PlayerOut);
    EXPECT_EQ(Int16At(b, 21), 4);
    EXPECT_EQ(Int16At(b, 23), 17);
    EXPECT_EQ(Int16At(b, 25), 123);
    EXPECT_EQ(Int32At(b, 27), RgbColour(1, 2, 3));
    EXPECT_EQ(Int16At(b, 31), 11);
    EXPECT_EQ(Int16At(b, 33), 12);
    EXPECT_EQ(Int16At(b, 35), 13);
    EXPECT_EQ(Int32At(b, 37), 100000);
    EXPECT_EQ(Int32At(b, 41), 200000);
    EXPECT_EQ(Int32At(b, 45), -300000);
    EXPECT_EQ(Int16At(b, 49), 213);
    EXPECT_EQ(TextAt(b, 51, 10), "0123456789");
}

// The country file is 205 records of 438 bytes (89790 bytes), and the continent file 6 records of
// 739 (4434 bytes), with nothing before the first record. Record n starts at size × (n − 1),
// checked at both ends and in between.
TEST(WorldDataFiles, RecordNStartsAtRecordSizeTimesNMinusOne) {
    const WorldData world = MakeFixtureWorld();
    const auto countries = PackCountryDataFile(world);
    const auto continents = PackContinentDataFile(world);
    ASSERT_EQ(countries.size(), 89790u);
    ASSERT_EQ(continents.size(), 4434u);
    for (const int n : {1, 2, 100, MaxCountries}) {
        const auto record = std::span(countries).subspan(438 * (n - 1)).first<CountryRecordSize>();
        EXPECT_EQ(UnpackCountryInfo(record), world.CountryInfos[n]) << n;
    }
    for (int n = 1; n <= MaxContinents; ++n) {
        const auto record = std::span(continents).subspan(739 * (n - 1)).first<ContinentRecordSize>();
        EXPECT_EQ(UnpackContinentInfo(record), world.Continents[n]) << n;
    }

    // Unpacking both files into an empty world must reproduce the fixture tables; first<> turns
    // the vectors into the fixed-size spans the unpackers take.
    auto back = std::make_unique<WorldData>();
    UnpackCountryDataFile(std::span(countries).first<CountryDataFileSize>(), *back);
    UnpackContinentDataFile(std::span(continents).first<ContinentDataFileSize>(), *back);
    EXPECT_EQ(back->CountryInfos, world.CountryInfos);
    EXPECT_EQ(back->Continents, world.Continents);
}

}  // namespace
