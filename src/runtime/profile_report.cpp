#include "runtime/profile_report.h"

#include <algorithm>
#include <cstdio>

namespace runtime {

namespace {

// Flame-graph tools split a line at its semicolons and its last blank.
std::string foldedName(std::string name) {
    for (char& c : name)
        if (c == ';' || c == ' ' || c == '\n') c = '_';
    return name;
}

std::string percent(uint64_t part, uint64_t whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f %%", whole ? 100.0 * double(part) / double(whole) : 0.0);
    return text;
}

}  // namespace

void addSample(PartProfile& part, const std::vector<ProfileFrame>& frames) {
    if (frames.empty()) return;
    part.samples++;
    part.sites[frames.front().site]++;
    std::string stack = foldedName(part.stackRoot);
    for (auto f = frames.rbegin(); f != frames.rend(); ++f) stack += ";" + foldedName(f->function);
    part.stacks[stack]++;
}

std::string profileReport(const std::vector<PartProfile>& parts, const std::string& archive,
                          int samplesPerSecond) {
    uint64_t all = 0;
    for (const PartProfile& p : parts) all += p.samples;
    std::string text = "Profile of " + archive + ": " + std::to_string(all) + " samples, about " +
                       std::to_string(samplesPerSecond) + " a second of each part's own running time.\n";
    for (const PartProfile& p : parts) {
        if (p.samples == 0) continue;
        text += "\n" + p.title + ": " + std::to_string(p.samples) + " samples, " + percent(p.samples, all) +
                " of all\n    share  samples  where\n";
        std::vector<std::pair<std::string, uint64_t>> sites(p.sites.begin(), p.sites.end());
        // By share, then by name, so that two runs of one part list alike.
        std::stable_sort(sites.begin(), sites.end(),
                         [](const auto& a, const auto& b) { return a.second > b.second; });
        for (const auto& [site, count] : sites) {
            char line[64];
            std::snprintf(line, sizeof line, "  %s  %7llu  ", percent(count, p.samples).c_str(),
                          static_cast<unsigned long long>(count));
            text += line + site + "\n";
        }
    }
    return text;
}

std::string foldedStacks(const std::vector<PartProfile>& parts) {
    std::string text;
    for (const PartProfile& p : parts)
        for (const auto& [stack, count] : p.stacks) text += stack + " " + std::to_string(count) + "\n";
    return text;
}

}  // namespace runtime
