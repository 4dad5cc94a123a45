// Programs only with consent: the decision, and the shell that obeys it.
#include "platform/program_consent.h"

namespace varneth {

std::string ConsentKey(const ProgramRequest& request) {
  // Parameters are not part of the key, so a consent covers the program with any parameters.
  return (request.kind == ProgramRequest::Kind::kRun ? "run " : "open ") + request.program;
}

bool ProgramConsent::Allows(const ProgramRequest& request) {
  const std::string key = ConsentKey(request);
  // Allow-once is not remembered, so the next request asks again; a denial is asked only once per
  // ProgramConsent.
  if (memory_.AlwaysAllowed(key)) return true;
  if (denied_.count(key)) return false;
  switch (asker_.Ask(request)) {
    case Consent::kAllowOnce:
      return true;
    case Consent::kAlwaysForGame:
      memory_.AllowAlways(key);
      return true;
    case Consent::kDeny:
      break;
  }
  // A denial, or any answer not handled above, is remembered and refuses.
  denied_.insert(key);
  return false;
}

void ConsentShell::Open(const std::string& target, const std::string& parameters) {
  // A refused open is dropped without telling the caller.
  if (allows_({ProgramRequest::Kind::kOpen, target, parameters})) shell_.Open(target, parameters);
}

bool ConsentShell::RunAndWait(const std::string& program, const std::string& parameters,
                              const std::function<void()>& pump) {
  if (!allows_({ProgramRequest::Kind::kRun, program, parameters})) return false;
  return shell_.RunAndWait(program, parameters, pump);
}

}  // namespace varneth
