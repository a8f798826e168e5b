/*
 * Converts the world records between their in-memory structs and the fixed-size byte images of the
 * data files and the saved game. Each Pack function writes fields in declaration order through a
 * PackedWriter over a fixed-extent span. Each Unpack function reads the same sequence back through
 * a PackedReader, so the two lists must change together or every later field shifts. The
 * whole-file functions slice one buffer into consecutive records, record n at size × (n − 1), and
 * leave table element 0 out.
 */
#include "rules/world_records.h"

#include "rules/packed_bytes.h"

namespace {

// Writes only points 1..20, all X values before all Y values, so one seed list takes 40 int16
// fields (80 bytes) and entry 0 never reaches the file.
void PutSeeds(PackedWriter& out, const SeedPoints& seeds) {
    for (int i = 1; i <= MaxSeedPoints; ++i) out.PutInt16(seeds.X[i]);
    for (int i = 1; i <= MaxSeedPoints; ++i) out.PutInt16(seeds.Y[i]);
}

// Reads in the same X-then-Y order as PutSeeds; entry 0 is not touched, so it keeps whatever the
// struct already held.
void GetSeeds(PackedReader& in, SeedPoints& seeds) {
    for (int i = 1; i <= MaxSeedPoints; ++i) seeds.X[i] = in.GetInt16();
    for (int i = 1; i <= MaxSeedPoints; ++i) seeds.Y[i] = in.GetInt16();
}

// A path packs all sixteen entries, the unused entry 0 included.
void PutPath(PackedWriter& out, const CountryPath& path) {
    // Range-for over the whole array, unlike the 1-based loops elsewhere; four paths of sixteen
    // int16 entries take 4 × 16 × 2 = 128 bytes of the country record.
    for (const std::int16_t step : path.Steps) out.PutInt16(step);
}

void GetPath(PackedReader& in, CountryPath& path) {
    for (std::int16_t& step : path.Steps) step = in.GetInt16();
}

}  // namespace

// With each text at its fixed width the fields add up to CountryRecordSize: 35 name + 4 + 21
// capital + 12 map coordinates + 8 floats + 6 + 30 neighbours + 128 paths + 160 seeds + 10 + 24
// reserved text = 438.
void PackCountryInfo(const CountryInfo& info, std::span<std::uint8_t, CountryRecordSize> out) {
    PackedWriter w(out);
    w.PutText(info.Name);
    w.PutInt16(info.Continent);
    w.PutInt16(info.Reserved1);
    w.PutText(info.Capital);
    w.PutInt16(info.ButtonX);
    w.PutInt16(info.ButtonY);
    w.PutInt16(info.LabelLeft);
    w.PutInt16(info.LabelTop);
    w.PutInt16(info.LabelRight);
    w.PutInt16(info.LabelBottom);
    w.PutFloat(info.Population);
    w.PutFloat(info.GDP);
    w.PutInt16(info.AirIndex);
    w.PutInt16(info.OverseasNeighbour);
    w.PutInt16(info.Reserved2);
    // Neighbour slots 1..15 only; slot 0 is not written.
    for (int i = 1; i <= MaxNeighbours; ++i) w.PutInt16(info.Neighbours[i]);
    for (int k = 1; k <= MaxGatewayPaths; ++k) PutPath(w, info.GatewayPaths[k]);
    PutSeeds(w, info.ContinentSeeds);
    PutSeeds(w, info.WorldSeeds);
    w.PutInt16(info.PointerX);
    w.PutInt16(info.PointerY);
    w.PutInt16(info.PinX);
    w.PutInt16(info.PinY);
    w.PutInt16(info.Reserved3);
    w.PutText(info.ReservedText);
}

// Starts from a default CountryInfo and overwrites fields in exactly PackCountryInfo's order; slot
// 0 of Neighbours, GatewayPaths and the seed lists keeps its default.
CountryInfo UnpackCountryInfo(std::span<const std::uint8_t, CountryRecordSize> in) {
    PackedReader r(in);
    CountryInfo info;
    r.GetText(info.Name);
    info.Continent = r.GetInt16();
    info.Reserved1 = r.GetInt16();
    r.GetText(info.Capital);
    info.ButtonX = r.GetInt16();
    info.ButtonY = r.GetInt16();
    info.LabelLeft = r.GetInt16();
    info.LabelTop = r.GetInt16();
    info.LabelRight = r.GetInt16();
    info.LabelBottom = r.GetInt16();
    info.Population = r.GetFloat();
    info.GDP = r.GetFloat();
    info.AirIndex = r.GetInt16();
    info.OverseasNeighbour = r.GetInt16();
    info.Reserved2 = r.GetInt16();
    for (int i = 1; i <= MaxNeighbours; ++i) info.Neighbours[i] = r.GetInt16();
    for (int k = 1; k <= MaxGatewayPaths; ++k) GetPath(r, info.GatewayPaths[k]);
    GetSeeds(r, info.ContinentSeeds);
    GetSeeds(r, info.WorldSeeds);
    info.PointerX = r.GetInt16();
    info.PointerY = r.GetInt16();
    info.PinX = r.GetInt16();
    info.PinY = r.GetInt16();
    info.Reserved3 = r.GetInt16();
    r.GetText(info.ReservedText);
    return info;
}

// Four links of eight int16 fields plus a 38-byte caption take 4 × 54 = 216 bytes; with 15 + 8
// bytes before them and the 500-byte description the record is 739 bytes.
void PackContinentInfo(const ContinentInfo& info, std::span<std::uint8_t, ContinentRecordSize> out) {
    PackedWriter w(out);
    w.PutText(info.Name);
    w.PutInt16(info.FirstCountry);
    w.PutInt16(info.LastCountry);
    w.PutInt16(info.Reserved);
    w.PutInt16(info.Bonus);
    for (int k = 1; k <= MaxContinentLinks; ++k) {
        const ContinentLink& link = info.Links[k];
        w.PutInt16(link.GatewayCountry);
        w.PutInt16(link.ArrowX);
        w.PutInt16(link.ArrowY);
        w.PutInt16(link.Reserved1);
        w.PutInt16(link.Reserved2);
        w.PutInt16(link.FarCountry);
        w.PutInt16(link.Reserved3);
        w.PutInt16(link.Direction);
        w.PutText(link.Caption);
    }
    w.PutText(info.Description);
}

ContinentInfo UnpackContinentInfo(std::span<const std::uint8_t, ContinentRecordSize> in) {
    PackedReader r(in);
    ContinentInfo info;
    r.GetText(info.Name);
    info.FirstCountry = r.GetInt16();
    info.LastCountry = r.GetInt16();
    info.Reserved = r.GetInt16();
    info.Bonus = r.GetInt16();
    for (int k = 1; k <= MaxContinentLinks; ++k) {
        ContinentLink& link = info.Links[k];
        link.GatewayCountry = r.GetInt16();
        link.ArrowX = r.GetInt16();
        link.ArrowY = r.GetInt16();
        link.Reserved1 = r.GetInt16();
        link.Reserved2 = r.GetInt16();
        link.FarCountry = r.GetInt16();
        link.Reserved3 = r.GetInt16();
        link.Direction = r.GetInt16();
        r.GetText(link.Caption);
    }
    r.GetText(info.Description);
    return info;
}

// Colour and the three counters are 32-bit, the rest 16-bit: 18 + 1 + 8 + 4 + 6 + 12 + 2 + 10 = 61
// bytes, which is PlayerRecordSize.
void PackPlayer(const Player& player, std::span<std::uint8_t, PlayerRecordSize> out) {
    PackedWriter w(out);
    w.PutText(player.Name);
    w.PutText(player.Kind);
    w.PutInt16(player.Status);
    w.PutInt16(player.Ideology);
    w.PutInt16(player.Photo);
    w.PutInt16(player.BaseCountry);
    w.PutInt32(player.Colour);
    w.PutInt16(player.Reserved1);
    w.PutInt16(player.Reserved2);
    w.PutInt16(player.Reserved3);
    w.PutInt32(player.Casualties);
    w.PutInt32(player.Recruited);
    w.PutInt32(player.Liquidated);
    w.PutInt16(player.Flag);
    w.PutText(player.ReservedText);
}

Player UnpackPlayer(std::span<const std::uint8_t, PlayerRecordSize> in) {
    PackedReader r(in);
    Player player;
    r.GetText(player.Name);
    r.GetText(player.Kind);
    player.Status = r.GetInt16();
    player.Ideology = r.GetInt16();
    player.Photo = r.GetInt16();
    player.BaseCountry = r.GetInt16();
    player.Colour = r.GetInt32();
    player.Reserved1 = r.GetInt16();
    player.Reserved2 = r.GetInt16();
    player.Reserved3 = r.GetInt16();
    player.Casualties = r.GetInt32();
    player.Recruited = r.GetInt32();
    player.Liquidated = r.GetInt32();
    player.Flag = r.GetInt16();
    r.GetText(player.ReservedText);
    return player;
}

std::vector<std::uint8_t> PackCountryDataFile(const WorldData& world) {
    // The vector starts zeroed and each of its 205 slots is then overwritten; CountryInfos[0] is
    // never packed.
    std::vector<std::uint8_t> bytes(CountryDataFileSize);
    for (int n = 1; n <= MaxCountries; ++n) {
        // Record 3, for example, starts at 438 × 2 = 876; first<CountryRecordSize>() turns the
        // dynamic subspan into the fixed-extent span the packer requires.
        PackCountryInfo(world.CountryInfos[n],
                        std::span(bytes).subspan(CountryRecordSize * (n - 1)).first<CountryRecordSize>());
    }
    return bytes;
}

std::vector<std::uint8_t> PackContinentDataFile(const WorldData& world) {
    // Six records of 739 bytes fill the 4,434-byte buffer exactly, with Continents[0] again left
    // out.
    std::vector<std::uint8_t> bytes(ContinentDataFileSize);
    for (int n = 1; n <= MaxContinents; ++n) {
        PackContinentInfo(world.Continents[n],
                          std::span(bytes).subspan(ContinentRecordSize * (n - 1)).first<ContinentRecordSize>());
    }
    return bytes;
}

void UnpackCountryDataFile(std::span<const std::uint8_t, CountryDataFileSize> in, WorldData& world) {
    // The file has no record for slot 0, so it is reset explicitly instead of keeping whatever the
    // caller's WorldData held.
    world.CountryInfos[0] = CountryInfo{};
    for (int n = 1; n <= MaxCountries; ++n) {
        world.CountryInfos[n] = UnpackCountryInfo(in.subspan(CountryRecordSize * (n - 1)).first<CountryRecordSize>());
    }
}

void UnpackContinentDataFile(std::span<const std::uint8_t, ContinentDataFileSize> in, WorldData& world) {
    // Same as for countries: slot 0 emptied, then records 1..6 decoded from offsets 0, 739, and so
    // on up to 3,695.
    world.Continents[0] = ContinentInfo{};
    for (int n = 1; n <= MaxContinents; ++n) {
        world.Continents[n] =
            UnpackContinentInfo(in.subspan(ContinentRecordSize * (n - 1)).first<ContinentRecordSize>());
    }
}
