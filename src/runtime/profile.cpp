#include "runtime/profile.h"

#include <cstdio>
#include <map>
#include <vector>

#include "base/debug_log.h"
#include "platform/new_file.h"
#include "platform/symbols/debug_files.h"
#include "runtime/profile_report.h"

namespace runtime {

std::string profilePath;

namespace {

constexpr size_t kMaxFrames = 32;

struct SampledPart {
    RunningPart part;
    // Raw guest addresses, innermost first, counted alike: looked up once, at the end.
    std::map<std::vector<uint32_t>, uint64_t> stacks;
};
std::vector<SampledPart> sampled;
bool samplerTold = false;  // which sampler runs is said once a run

void tellSampler(bool kernelSamples, const std::string& why) {
    if (samplerTold) return;
    samplerTold = true;
    if (kernelSamples)
        base::debugLog("Profile: the kernel samples the part (perf event).\n");
    else
        base::debugLog("Profile: the player stops the part to sample it (perf event: %s).\n", why.c_str());
}

void sample() {
    if (sampled.empty()) return;
    SampledPart& s = sampled.back();
    const symbols::Symbols* file = symbols::symbolsFor(s.part.image.imageHash);
    auto take = [&](const sandbox::KernelSample& k) {
        s.stacks[symbols::backtrace(file, s.part.loadAddress, k.registers, k.stack, kMaxFrames)]++;
    };
    if (sandbox::drainPartSamples(take)) return;
    sandbox::PartRegisters registers{};
    if (!sandbox::sampleRunningPart(registers)) return;
    s.stacks[symbols::backtrace(file, s.part.loadAddress, registers, kMaxFrames)]++;
}

std::string hex(uint32_t value, const char* format) {
    char text[16];
    std::snprintf(text, sizeof text, format, unsigned(value));
    return text;
}

// A caller's address is the one after its call: the line is the call's, a byte before.
ProfileFrame frameAt(const SampledPart& s, const symbols::Symbols* file, uint32_t address, bool caller) {
    const uint32_t offset = address - s.part.loadAddress - (caller ? 1 : 0);
    symbols::SourceLine where;
    if (file && symbols::lookup(*file, offset, where) && !where.function.empty())
        return {where.function, symbols::describe(where)};
    // The gates' stubs share one page of the runner: the part waits there for a gate's reply.
    constexpr uint32_t kPage = 0xFFFFF000u;
    const bool inGate = (address & kPage) == (sandbox::gateAddress(sandbox::kMemoryGate) & kPage);
    const std::string at = offset < s.part.image.programSize ? "+" + hex(offset, "0x%x")
                           : inGate                          ? "(a gate call)"
                                                             : "(outside the image)";
    return {at, at};
}

PartProfile profileOf(const SampledPart& s) {
    PartProfile p;
    p.title = partName(s.part) + ", loaded at " + hex(s.part.loadAddress, "%08x");
    const symbols::Symbols* file = symbols::symbolsFor(s.part.image.imageHash);
    if (file) p.title += " (" + symbols::pathOf(*file) + ")";
    p.stackRoot = "entry-" + std::to_string(s.part.image.archiveEntry);
    for (const auto& [stack, count] : s.stacks) {
        std::vector<ProfileFrame> frames;
        for (size_t i = 0; i < stack.size(); ++i) frames.push_back(frameAt(s, file, stack[i], i > 0));
        for (uint64_t n = 0; n < count; ++n) addSample(p, frames);
    }
    return p;
}

bool writeText(const std::string& path, const std::string& text) {
    std::string why;
    FILE* f = platform::createStream(path, platform::IfThere::Replace, why);
    const bool written = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
    if (f && std::fclose(f) == 0 && written) return true;
    std::fprintf(stderr, "korvanel: can't write the profile %s%s%s\n", path.c_str(), why.empty() ? "" : ": ",
                 why.c_str());
    return false;
}

}  // namespace

void profilePart(const RunningPart& part, sandbox::Callbacks& callbacks) {
    if (profilePath.empty()) return;
    sampled.push_back({part, {}});
    callbacks.poll = sample;
    callbacks.pollNs = 1000000000 / kProfileSamplesPerSecond;
    callbacks.kernelSampleNs = callbacks.pollNs;
    callbacks.samplerChosen = tellSampler;
}

void forgetProfile() {
    sampled.clear();
    samplerTold = false;
}

uint64_t profileSamples() {
    uint64_t n = 0;
    for (const SampledPart& s : sampled)
        for (const auto& [stack, count] : s.stacks) n += count;
    return n;
}

void writeProfile(const std::string& archive) {
    if (profilePath.empty()) return;
    std::vector<PartProfile> parts;
    for (const SampledPart& s : sampled) parts.push_back(profileOf(s));
    forgetProfile();
    if (writeText(profilePath, profileReport(parts, archive, kProfileSamplesPerSecond)) &&
        writeText(profilePath + ".folded", foldedStacks(parts)))
        std::fprintf(stderr, "korvanel: profile written to %s and %s.folded\n", profilePath.c_str(),
                     profilePath.c_str());
}

}  // namespace runtime
