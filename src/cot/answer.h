#pragma once

namespace zorpcot {

struct RunContext;

// Interprets the service's answer in run.state.CXML, the last step of the submission stage:
// fills CNROCOT, CCODINTEG, CNROUNICO, CMENSAJE, AREMITOS and ACOTS, appends a line to the
// output file per accepted shipment and per reprocessed entry (error code 17) and a line to
// the error file per rejection, and shows the matching notices. An answer without
// "cuitEmpresa" is the service's error answer: its message and "ARCHIVO ENVIADO: " with the
// request file's path go to the error file and the result is false. True when at least one
// shipment was accepted or reprocessed. Never fails: an unreadable answer is read as far as
// it goes.
bool interpret_answer(RunContext& run);

}  // namespace zorpcot
