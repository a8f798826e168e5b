#pragma once
#include <QByteArray>
#include <set>
#include <string>

// A tune needs few of a General MIDI soundfont's instruments, but a
// synthesizer given the whole soundfont holds every instrument and sample of
// it in memory while the tune plays. These cut the soundfont down to what
// one tune can sound, leaving every instrument it keeps exactly as it was.

// The programs (0..127) a standard MIDI file can sound on any channel: 0,
// which every channel starts with and falls back to, and every program it
// changes to. Empty when the bytes are not a MIDI file that reads whole.
std::set<int> TunePrograms(const QByteArray& midi);

// The SoundFont 2 file `path` cut down to the presets of `programs` (in
// every bank), the instruments they use and the samples those use. Each
// sample keeps the sample points around it and its loop as they lie in the
// file, so a synthesizer reading past a sample's ends reads what it would in
// the whole soundfont. Empty when the file does not read whole and sound,
// holds 24-bit or ROM samples, holds no preset of `programs` (none, for a
// tune that does not read) or would give a cut with more sample points than
// the whole: the caller then uses the whole file.
QByteArray SoundFontSubset(const std::string& path, const std::set<int>& programs);
