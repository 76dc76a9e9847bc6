#pragma once

#include <string>
#include <utility>
#include <vector>

#include "run/table.h"

namespace zorpcot {

// The run state: the shared values the stages fill, created empty by the run sequence.
struct RunState {
  std::string CXML;
  std::string CNROCOT;
  std::string CCODINTEG;
  std::string CNROUNICO;
  std::string CMENSAJE;
  Table ACABENT;
  TextTable ACABART;
  std::vector<std::string> AREMITOS;
  std::vector<std::string> ACOTS;
  std::vector<std::pair<std::string, std::string>> ACLIENTES;
  std::string CARCHPEDIDOTMP;
};

// What the run sequence yields.
struct RunResult {
  enum class Kind {
    no_value,    // the jurisdiction is missing
    list_false,  // {false}: every other early end and a failed submission
    bare_false,  // false: the input stage failed
    submission,  // {true, message, unique number, COT number, integrity code}
  };
  Kind kind = Kind::no_value;
  std::string message;
  std::string unique_number;
  std::string cot_number;
  std::string integrity_code;
};

}  // namespace zorpcot
