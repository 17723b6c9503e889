#pragma once
// What --profile writes from the samples of where each part ran: a report by function and
// line (by offset in the image where there is no debug information), sorted by share, and
// the same samples as folded stacks, the input of flame-graph tools.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace runtime {

// One frame of a sample, as the debug information or the image offset describes it.
struct ProfileFrame {
    std::string function;  // "draw_tunnel", or "+0x1a4" without debug information
    std::string site;      // "draw_tunnel (tunnel.c:42)", or "+0x1a4"
};

struct PartProfile {
    std::string title;      // "part 1 at 40d20000 (tunnel.elf), script position 9"
    std::string stackRoot;  // its first frame in folded stacks: "part-1"
    uint64_t samples = 0;
    std::map<std::string, uint64_t> sites;   // the innermost frame's site: samples
    std::map<std::string, uint64_t> stacks;  // "part-1;main;draw_tunnel": samples
};

// A sample, its frames innermost first (never empty).
void addSample(PartProfile& part, const std::vector<ProfileFrame>& frames);

std::string profileReport(const std::vector<PartProfile>& parts, const std::string& archive,
                          int samplesPerSecond);
std::string foldedStacks(const std::vector<PartProfile>& parts);

}  // namespace runtime
