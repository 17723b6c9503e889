#pragma once
// The gates' work on the player's side: pump, the gate's own work and the clock, in each
// gate's order, and its result registers.
#include <cstdint>

#include "platform/sandbox/sandbox.h"

namespace runtime {

extern uint32_t lastAllocation;  // the memory gate's latest result; never reset

constexpr uint32_t kMusicPlayRequest = 0x514D5831;      // "QMX1"
constexpr uint32_t kMusicPositionRequest = 0x514D5833;  // "QMX3"

// Abort when the pump took a quit request: the part is left and the work not done.
sandbox::GateAction gateWork(const sandbox::GateCall& call, sandbox::GateReply& reply);

}  // namespace runtime
