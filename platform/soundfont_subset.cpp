#include "platform/soundfont_subset.h"

#include <QFile>
#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace {
// ---- Standard MIDI files ----

// Reads a MIDI file's bytes front to back; every read is checked.
class MidiReader {
public:
    MidiReader(const QByteArray& bytes, qsizetype from, qsizetype to) : Bytes(bytes), At(from), End(to) {}
    bool AtEnd() const { return At >= End; }
    std::optional<int> Byte() {
        if (At >= End) return std::nullopt;
        return static_cast<unsigned char>(Bytes[At++]);
    }
    // A variable-length quantity: at most four bytes of seven bits.
    std::optional<std::uint32_t> Quantity() {
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k) {
            const auto b = Byte();
            if (!b) return std::nullopt;
            value = (value << 7) | static_cast<std::uint32_t>(*b & 0x7F);
            if ((*b & 0x80) == 0) return value;
        }
        return std::nullopt;
    }
    bool Skip(std::uint32_t count) {
        if (count > static_cast<std::uint64_t>(End - At)) return false;
        At += static_cast<qsizetype>(count);
        return true;
    }

private:
    const QByteArray& Bytes;
    qsizetype At;
    qsizetype End;
};

std::uint32_t BigEndian32(const QByteArray& bytes, qsizetype at) {
    std::uint32_t value = 0;
    for (int k = 0; k < 4; ++k) value = (value << 8) | static_cast<unsigned char>(bytes[at + k]);
    return value;
}

// The programs one track changes to; false when the track does not read.
bool TrackPrograms(MidiReader track, std::set<int>& programs) {
    int status = 0;  // running status
    while (!track.AtEnd()) {
        if (!track.Quantity()) return false;
        auto first = track.Byte();
        if (!first) return false;
        if (*first & 0x80) {
            status = *first;
            first.reset();
        } else if (status == 0) {
            return false;
        }
        if (status == 0xFF) {
            if (first || !track.Byte()) return false;
            const auto length = track.Quantity();
            if (!length || !track.Skip(*length)) return false;
            status = 0;
        } else if (status == 0xF0 || status == 0xF7) {
            if (first) return false;
            const auto length = track.Quantity();
            if (!length || !track.Skip(*length)) return false;
            status = 0;
        } else if (status >= 0xF0) {
            return false;
        } else {
            const int kind = status & 0xF0;
            const int dataBytes = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
            for (int k = 0; k < dataBytes; ++k) {
                const auto data = k == 0 && first ? first : track.Byte();
                if (!data || (*data & 0x80)) return false;
                if (kind == 0xC0) programs.insert(*data);
            }
        }
    }
    return true;
}

// ---- SoundFont 2 ----

std::uint16_t Word(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      (static_cast<unsigned char>(bytes[at + 1]) << 8));
}
std::uint32_t DoubleWord(const QByteArray& bytes, qsizetype at) {
    return static_cast<std::uint32_t>(Word(bytes, at)) | (static_cast<std::uint32_t>(Word(bytes, at + 2)) << 16);
}
void PutWord(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>((value >> 8) & 0xFF);
}
void PutDoubleWord(QByteArray& bytes, qsizetype at, std::uint32_t value) {
    PutWord(bytes, at, value & 0xFFFF);
    PutWord(bytes, at + 2, value >> 16);
}
void AppendChunk(QByteArray& out, const char* id, const QByteArray& body) {
    out.append(id, 4);
    QByteArray size(4, '\0');
    PutDoubleWord(size, 0, static_cast<std::uint32_t>(body.size()));
    out.append(size);
    out.append(body);
    if (body.size() % 2 != 0) out.append('\0');
}

// One table of the preset data: fixed-size records, the last a terminal one.
struct Table {
    QByteArray Bytes;
    int RecordSize = 0;
    int Count() const { return static_cast<int>(Bytes.size() / RecordSize); }
    QByteArray Record(int k) const { return Bytes.mid(static_cast<qsizetype>(k) * RecordSize, RecordSize); }
    std::uint16_t WordAt(int k, int offset) const {
        return Word(Bytes, static_cast<qsizetype>(k) * RecordSize + offset);
    }
    std::uint32_t DoubleWordAt(int k, int offset) const {
        return DoubleWord(Bytes, static_cast<qsizetype>(k) * RecordSize + offset);
    }
};

constexpr int kPhdr = 0, kPbag = 1, kPmod = 2, kPgen = 3, kInst = 4, kIbag = 5, kImod = 6, kIgen = 7, kShdr = 8;
constexpr std::array<const char*, 9> kTableIds = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
constexpr std::array<int, 9> kRecordSizes = {38, 4, 10, 4, 22, 4, 10, 4, 46};
constexpr std::uint16_t kInstrumentGenerator = 41;
constexpr std::uint16_t kSampleGenerator = 53;
// Sample points kept on either side of a sample and its loop.
constexpr std::uint32_t kSampleMargin = 64;
constexpr std::uint16_t kRomSample = 0x8000;

bool LinkedSample(std::uint16_t type) { return type == 2 || type == 4 || type == 8; }

// Reads `count` bytes at `at`; empty when the file ends first.
QByteArray ReadAt(QFile& file, qint64 at, qint64 count) {
    if (at < 0 || count < 0 || at + count > file.size() || !file.seek(at)) return {};
    QByteArray bytes = file.read(count);
    return bytes.size() == count ? bytes : QByteArray();
}

// The chunks between `from` and `to`: id and where its body lies.
struct Chunk {
    QByteArray Id;
    qint64 Body;
    qint64 Size;
};
std::optional<std::vector<Chunk>> Chunks(QFile& file, qint64 from, qint64 to) {
    std::vector<Chunk> chunks;
    while (from + 8 <= to) {
        const QByteArray header = ReadAt(file, from, 8);
        if (header.isEmpty()) return std::nullopt;
        const qint64 size = DoubleWord(header, 4);
        if (from + 8 + size > to) return std::nullopt;
        chunks.push_back({header.left(4), from + 8, size});
        from += 8 + size + (size % 2);
    }
    return chunks;
}

// A zone list (bags with their generators and modulators) copied for the
// kept presets or instruments; `remap` gives each generator amount that
// names a kept instrument or sample its new number.
struct ZoneCopy {
    QByteArray Headers, Bags, Mods, Gens;
};

// The zones of record `k` of `headers` (whose bag index lies at
// `bagOffset`), appended to `copy`; `linked` receives what the generator
// `link` names. False when an index lies outside its table.
bool CopyZones(const Table& headers, int k, int bagOffset, const Table& bags, const Table& mods, const Table& gens,
               std::uint16_t link, ZoneCopy& copy, std::vector<int>& linked) {
    const int firstBag = headers.WordAt(k, bagOffset);
    const int endBag = headers.WordAt(k + 1, bagOffset);
    if (firstBag > endBag || endBag >= bags.Count()) return false;
    QByteArray header = headers.Record(k);
    PutWord(header, bagOffset, static_cast<std::uint32_t>(copy.Bags.size() / 4));
    copy.Headers.append(header);
    for (int b = firstBag; b < endBag; ++b) {
        const int firstGen = bags.WordAt(b, 0), endGen = bags.WordAt(b + 1, 0);
        const int firstMod = bags.WordAt(b, 2), endMod = bags.WordAt(b + 1, 2);
        if (firstGen > endGen || endGen >= gens.Count() || firstMod > endMod || endMod >= mods.Count()) return false;
        QByteArray bag(4, '\0');
        PutWord(bag, 0, static_cast<std::uint32_t>(copy.Gens.size() / 4));
        PutWord(bag, 2, static_cast<std::uint32_t>(copy.Mods.size() / 10));
        copy.Bags.append(bag);
        copy.Mods.append(mods.Bytes.mid(static_cast<qsizetype>(firstMod) * 10, (endMod - firstMod) * 10));
        for (int g = firstGen; g < endGen; ++g) {
            if (gens.WordAt(g, 0) == link) linked.push_back(gens.WordAt(g, 2));
            copy.Gens.append(gens.Record(g));
        }
    }
    return true;
}

// Gives the generators `link` in `gens` their new numbers.
bool Renumber(QByteArray& gens, std::uint16_t link, const std::map<int, int>& numbers) {
    for (qsizetype at = 0; at + 4 <= gens.size(); at += 4) {
        if (Word(gens, at) != link) continue;
        const auto found = numbers.find(Word(gens, at + 2));
        if (found == numbers.end()) return false;
        PutWord(gens, at + 2, static_cast<std::uint32_t>(found->second));
    }
    return true;
}

// The terminal records of a zone list, pointing past the copied zones.
void Terminate(ZoneCopy& copy, const Table& headers, int bagOffset, const Table& mods, const Table& gens) {
    QByteArray header = headers.Record(headers.Count() - 1);
    PutWord(header, bagOffset, static_cast<std::uint32_t>(copy.Bags.size() / 4));
    copy.Headers.append(header);
    QByteArray bag(4, '\0');
    PutWord(bag, 0, static_cast<std::uint32_t>(copy.Gens.size() / 4));
    PutWord(bag, 2, static_cast<std::uint32_t>(copy.Mods.size() / 10));
    copy.Bags.append(bag);
    copy.Mods.append(mods.Record(mods.Count() - 1));
    copy.Gens.append(gens.Record(gens.Count() - 1));
}

std::map<int, int> Numbering(const std::set<int>& kept) {
    std::map<int, int> numbers;
    for (int k : kept) numbers.emplace(k, static_cast<int>(numbers.size()));
    return numbers;
}

// The zone indices at `offset` of the records of `table` never go back, so
// no two records share a zone and a cut copies each zone once at most.
bool InOrder(const Table& table, int offset) {
    for (int k = 0; k + 1 < table.Count(); ++k)
        if (table.WordAt(k, offset) > table.WordAt(k + 1, offset)) return false;
    return true;
}
}  // namespace

std::set<int> TunePrograms(const QByteArray& midi) {
    if (midi.size() < 14 || !midi.startsWith("MThd") || BigEndian32(midi, 4) < 6) return {};
    std::set<int> programs{0};
    qsizetype at = 8 + BigEndian32(midi, 4);
    while (at < midi.size()) {
        if (at + 8 > midi.size()) return {};
        const std::uint32_t length = BigEndian32(midi, at + 4);
        if (length > static_cast<std::uint64_t>(midi.size() - at - 8)) return {};
        const qsizetype body = at + 8;
        if (midi.mid(at, 4) == "MTrk" && !TrackPrograms(MidiReader(midi, body, body + length), programs)) return {};
        at = body + length;
    }
    return programs;
}

QByteArray SoundFontSubset(const std::string& path, const std::set<int>& programs) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray riff = ReadAt(file, 0, 12);
    if (riff.isEmpty() || !riff.startsWith("RIFF") || riff.mid(8, 4) != "sfbk") return {};
    const auto top = Chunks(file, 12, std::min<qint64>(file.size(), 8 + qint64{DoubleWord(riff, 4)}));
    if (!top) return {};
    QByteArray info;
    std::optional<Chunk> samplePoints;
    std::array<Table, 9> tables;
    for (const Chunk& list : *top) {
        if (list.Id != "LIST" || list.Size < 4) continue;
        const QByteArray kind = ReadAt(file, list.Body, 4);
        if (kind == "INFO") {
            info = ReadAt(file, list.Body - 8, list.Size + 8);
        } else if (kind == "sdta" || kind == "pdta") {
            const auto inner = Chunks(file, list.Body + 4, list.Body + list.Size);
            if (!inner) return {};
            for (const Chunk& chunk : *inner) {
                if (kind == "sdta") {
                    if (chunk.Id == "sm24") return {};
                    if (chunk.Id == "smpl") samplePoints = chunk;
                    continue;
                }
                for (std::size_t t = 0; t < tables.size(); ++t) {
                    if (chunk.Id != kTableIds[t]) continue;
                    tables[t].Bytes = ReadAt(file, chunk.Body, chunk.Size);
                    tables[t].RecordSize = kRecordSizes[t];
                }
            }
        }
    }
    if (info.isEmpty() || !samplePoints) return {};
    // Every table ends in a terminal record.
    for (const Table& table : tables)
        if (table.RecordSize == 0 || table.Bytes.size() % table.RecordSize != 0 || table.Count() < 1) return {};
    const Table& phdr = tables[kPhdr];
    const Table& inst = tables[kInst];
    const Table& shdr = tables[kShdr];
    if (!InOrder(phdr, 24) || !InOrder(inst, 20)) return {};
    for (const Table* bags : {&tables[kPbag], &tables[kIbag]})
        if (!InOrder(*bags, 0) || !InOrder(*bags, 2)) return {};
    const std::uint32_t points = static_cast<std::uint32_t>(samplePoints->Size / 2);

    // The kept presets in their order, then the instruments they use. A cut
    // without a preset would play every tune silent.
    ZoneCopy presets;
    std::vector<int> instruments;
    for (int k = 0; k + 1 < phdr.Count(); ++k) {
        if (programs.count(phdr.WordAt(k, 20)) == 0) continue;
        if (!CopyZones(phdr, k, 24, tables[kPbag], tables[kPmod], tables[kPgen], kInstrumentGenerator, presets,
                       instruments))
            return {};
    }
    if (presets.Headers.isEmpty()) return {};
    Terminate(presets, phdr, 24, tables[kPmod], tables[kPgen]);
    const std::map<int, int> instrumentNumbers = Numbering({instruments.begin(), instruments.end()});
    if (!instrumentNumbers.empty() && instrumentNumbers.rbegin()->first + 1 >= inst.Count()) return {};
    if (!Renumber(presets.Gens, kInstrumentGenerator, instrumentNumbers)) return {};

    // The instruments, then the samples they use and the samples linked to
    // those (the other side of a stereo pair).
    ZoneCopy kept;
    std::vector<int> samples;
    for (const auto& numbered : instrumentNumbers)
        if (!CopyZones(inst, numbered.first, 20, tables[kIbag], tables[kImod], tables[kIgen], kSampleGenerator, kept, samples))
            return {};
    Terminate(kept, inst, 20, tables[kImod], tables[kIgen]);
    std::set<int> keptSamples;
    while (!samples.empty()) {
        const int s = samples.back();
        samples.pop_back();
        if (!keptSamples.insert(s).second) continue;
        if (s + 1 >= shdr.Count()) return {};
        const std::uint16_t type = shdr.WordAt(s, 44);
        if (type & kRomSample) return {};
        const int link = shdr.WordAt(s, 42);
        if (LinkedSample(type)) {
            if (link + 1 >= shdr.Count()) return {};
            samples.push_back(link);
        }
    }
    const std::map<int, int> sampleNumbers = Numbering(keptSamples);
    if (!Renumber(kept.Gens, kSampleGenerator, sampleNumbers)) return {};

    // Each sample with its loop and its margins, in sample order: where the
    // samples lie in the file, and then their points, unless together they
    // come to more than the file holds, as the samples of a damaged file may.
    struct Window {
        int Sample;
        std::uint32_t First, Last;
    };
    std::vector<Window> windows;
    std::uint64_t keptPoints = 0;
    for (const auto& numbered : sampleNumbers) {
        const int s = numbered.first;
        const std::uint32_t start = shdr.DoubleWordAt(s, 20), end = shdr.DoubleWordAt(s, 24);
        const std::uint32_t loopStart = shdr.DoubleWordAt(s, 28), loopEnd = shdr.DoubleWordAt(s, 32);
        if (start > end || end > points) return {};
        const std::uint32_t first = std::min(start, loopStart) - std::min(std::min(start, loopStart), kSampleMargin);
        const std::uint32_t last = std::min<std::uint64_t>(points, std::uint64_t{std::max(end, loopEnd)} + kSampleMargin);
        if (last <= first) return {};
        keptPoints += last - first;
        if (keptPoints > points) return {};
        windows.push_back({s, first, last});
    }
    QByteArray points16;
    points16.reserve(static_cast<qsizetype>(2 * keptPoints));
    QByteArray headers;
    for (const Window& window : windows) {
        const QByteArray bytes =
            ReadAt(file, samplePoints->Body + 2 * qint64{window.First}, 2 * qint64{window.Last - window.First});
        if (bytes.isEmpty()) return {};
        const std::uint32_t at = static_cast<std::uint32_t>(points16.size() / 2);
        points16.append(bytes);
        // Positions move with the window; a loop that lies outside the file
        // keeps its distance from the sample's start.
        QByteArray header = shdr.Record(window.Sample);
        for (int field = 20; field <= 32; field += 4)
            PutDoubleWord(header, field, DoubleWord(header, field) - window.First + at);
        const std::uint16_t type = Word(header, 44);
        if (LinkedSample(type)) PutWord(header, 42, static_cast<std::uint32_t>(sampleNumbers.at(Word(header, 42))));
        headers.append(header);
    }
    headers.append(shdr.Record(shdr.Count() - 1));

    QByteArray pdta("pdta");
    const std::array<const QByteArray*, 9> parts = {&presets.Headers, &presets.Bags, &presets.Mods,
                                                     &presets.Gens,   &kept.Headers,  &kept.Bags,
                                                     &kept.Mods,      &kept.Gens,     &headers};
    for (std::size_t t = 0; t < parts.size(); ++t) AppendChunk(pdta, kTableIds[t], *parts[t]);
    QByteArray sdta("sdta");
    AppendChunk(sdta, "smpl", points16);
    QByteArray body("sfbk");
    body.append(info);
    AppendChunk(body, "LIST", sdta);
    AppendChunk(body, "LIST", pdta);
    QByteArray out;
    AppendChunk(out, "RIFF", body);
    return out;
}
