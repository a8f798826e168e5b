/*
 * Hands out the top status line in use: the installed line, otherwise one program-wide recording
 * line.
 */
#include "rules/status_top_line.h"

namespace {
RecordingStatusTopLine DefaultLine;
StatusTopLine* Installed = nullptr;
}  // namespace

StatusTopLine& CurrentStatusTopLine() { return Installed ? *Installed : DefaultLine; }

void InstallStatusTopLine(StatusTopLine* line) { Installed = line; }
