// The reports of the forgiving option: a problem the encoder tolerated
// instead of failing the page, handed to the host with kelpCBCmdProblem.
#include "frame/KelpEncoder.h"

bool KelpEncoder::PrvForgiving() const { return forgivingMode != 0 && localFileMode != 0; }

void KelpEncoder::PrvReportProblem(KelpProblemEnum kind, const char* target, const char* detail,
                                   uint32_t line, char* resourceName) {
  if (hostCallback == nullptr) return;
  char empty[] = "";
  KelpProblemType problem{kind, line, target != nullptr ? target : "",
                          detail != nullptr ? detail : ""};
  char* resource = resourceName != nullptr ? resourceName : currentResourceName;
  // The host's answer changes nothing: the problem is already tolerated.
  (void)hostCallback(resource != nullptr ? resource : empty, currentUserData, kelpCBCmdProblem,
                     &problem, nullptr, nullptr);
}
