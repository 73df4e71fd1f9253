/*
 * Formats a finished render's Summary as aligned label and value lines on the given stream. The
 * duration is derived from frames and sample rate and shown as minutes and seconds. Levels come
 * from the LevelMeter. The real-time line appears only when both the work time and the audio
 * length are positive.
 */
#include "Summary.h"

#include <cmath>

namespace render {

namespace {

std::string levelText(double db)
{
    // An infinite level prints as "silent" rather than as an infinite number of dBFS.
    if (std::isinf(db))
        return "silent";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dBFS", db);
    return text;
}

}  // namespace

void printSummary(std::FILE* out, const Summary& summary)
{
    const double seconds = static_cast<double>(summary.frames) / summary.sampleRate;
    const int minutes = static_cast<int>(seconds / 60);
    std::fprintf(out, "Instrument %s\n", summary.instrument.c_str());
    std::fprintf(out, "Plug-in    %s\n", summary.plugin.c_str());
    std::fprintf(out, "Input      %s\n", summary.input.c_str());
    std::fprintf(out, "Output     %s (%s, %s, %d Hz)\n", summary.output.string().c_str(),
                 summary.format.c_str(), summary.channels == 1 ? "mono" : "stereo",
                 summary.sampleRate);
    std::fprintf(out, "Program    %s\n", summary.program.c_str());
    for (const std::string& change : summary.programChanges)
        std::fprintf(out, "           %s %s\n", change.c_str(),
                     summary.programChangesIgnored ? "in the file, ignored" : "from the file");
    // The seconds field is zero-padded to four characters, so 125.3 s prints as "2:05.3".
    std::fprintf(out, "Duration   %d:%04.1f (%lld frames)\n", minutes, seconds - minutes * 60,
                 static_cast<long long>(summary.frames));
    std::fprintf(out, "Peak       %s\n", levelText(summary.levels.peakDb()).c_str());
    std::fprintf(out, "RMS        %s\n", levelText(summary.levels.rmsDb()).c_str());
    std::fprintf(out, "Clipped    %llu samples\n",
                 static_cast<unsigned long long>(summary.levels.clippedSamples()));
    // The factor is work time over audio time: 2 s of work for 60 s of audio gives 0.033 and "30x
    // faster". Skipping zeros avoids dividing by zero.
    if (summary.renderSeconds > 0 && seconds > 0)
        std::fprintf(out, "Real time  factor %.3f (%.1f s of work, %.0fx faster than playing)\n",
                     summary.renderSeconds / seconds, summary.renderSeconds,
                     seconds / summary.renderSeconds);
}

}  // namespace render
