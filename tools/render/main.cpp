// tolvaren-render: plays a MIDI file or the built-in demo through a VST 2.4 or LV2 instrument
// into an audio file, the way a DAW would drive it.
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AudioFileWriter.h"
#include "BlockRenderer.h"
#include "DemoPiece.h"
#include "InstrumentHost.h"
#include "MidiFileReader.h"
#include "ProgramChanges.h"
#include "ProgramSetup.h"
#include "ProgressBar.h"
#include "RemoveOnInterrupt.h"
#include "RenderOptions.h"
#include "Summary.h"

namespace {

// The plug-in is looked up next to the executable, found through the /proc/self/exe link. If that
// link cannot be read, the current folder is used.
std::filesystem::path pluginBesideProgram()
{
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : program.parent_path()) / "Tolvaren.so";
}

// Order matters here. The instrument is configured before programs are set up. The format is
// widened for the longest possible render. The guard is created before the writer, and resume and
// suspend bracket the render. Commit happens only after everything succeeded.
int run(const render::RenderOptions& options)
{
    using namespace render;
    // Everything that can refuse the input does so before the output file exists.
    const MidiSequence file = options.input ? readMidiFile(*options.input) : demoPiece();
    // Only the played sequence drops program changes. The summary below still lists them from the
    // unfiltered file, marked as ignored.
    const MidiSequence sequence = options.ignoreProgramChanges ? withoutProgramChanges(file) : file;
    const OutputFormat chosenFormat = chooseOutputFormat(options.output, options.bits);

    const std::unique_ptr<InstrumentHost> instrument = openInstrument(options.plugin);
    InstrumentHost& host = *instrument;
    host.configure(static_cast<float>(options.sampleRate), options.blockSize);
    setUpPrograms(host, options);
    BlockRenderer renderer(host, {options.doublePrecision, options.tailSeconds});
    // The format is chosen for the longest render the renderer may produce, so the file format is
    // settled before any frame is written.
    const OutputFormat format =
        withRoomFor(chosenFormat, renderer.longestRender(sequence), renderer.channels());

    // The fields are positional and must follow Summary's member order. frames, renderSeconds and
    // levels are filled in later.
    Summary summary{host.identity(), std::string(host.format()) + ", " + host.name(),
                    options.input ? options.input->string() : "the built-in demo",
                    options.output, format.description, currentProgramText(host),
                    {}, options.ignoreProgramChanges, options.sampleRate, renderer.channels(),
                    0, 0, {}};
    for (const ProgramChange& change : programChanges(file))
        summary.programChanges.push_back(programChangeText(host, change));
    const RemoveOnInterrupt partialFileGuard(partialFileFor(options.output));
    AudioFileWriter writer(options.output, format, options.sampleRate, renderer.channels());
    const auto started = std::chrono::steady_clock::now();
    {
        // The inner scope ends the progress bar before the summary is printed to stdout.
        ProgressBar progress(stderr);
        host.resume();
        summary.frames = renderer.render(
            sequence,
            [&](const float* samples, int frames) {
                // The meter counts samples, not frames, so a stereo block of 512 frames adds 1024
                // values.
                summary.levels.add(samples, static_cast<size_t>(frames) * renderer.channels());
                writer.write(samples, frames);
            },
            [&](int64_t frame, int64_t lastEventFrame) { progress.update(frame, lastEventFrame); });
        host.suspend();
    }
    summary.renderSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // An exception anywhere above skips commit and leaves the interrupt guard responsible for the
    // partial file.
    writer.commit();
    printSummary(stdout, summary);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    using namespace render;
    RenderOptions options;
    try {
        // Exit status is 2 for usage errors, 0 for help and for success, and 1 for any other
        // failure.
        options = parseOptions(std::vector<std::string>(argv + 1, argv + argc), pluginBesideProgram());
    } catch (const UsageError& error) {
        std::fprintf(stderr, "tolvaren-render: %s\n\n%s", error.what(), kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    try {
        return run(options);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "tolvaren-render: %s\n", error.what());
        return 1;
    }
}
