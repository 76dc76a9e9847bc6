/*
 * Holds the table of what each position of the run argument means and takes when blank, and the
 * accessors that fetch a position's text once the argument is split. Rows follow the enumeration,
 * so row index i describes position i + 1, and a new position needs its row at the matching place.
 */
#include "core/run_positions.h"

#include "util/message_catalogue.h"

namespace zorpcot {

// Position 4's default is the installation's password, given when the argument is split.
const std::array<RunPositionUse, kRunPositions> kRunPositionUses = {{
    {RunPosition::mode, "", translatable("mode: 0 test service, 1 production service"),
     translatable("(/?, /H or AYUDA: the usage notice, as in zorpcot \"/?,X\")"), "0", false,
     "Modo de uso: 0=prueba  1=producci\xF3n  DEFAULT=0"},
    {RunPosition::jurisdiction, "", translatable("jurisdiction: B, C, S or M"), "", "", true, ""},
    {RunPosition::reserved, "", translatable("reserved, ignored"), "", "", false, ""},
    {RunPosition::password, "", translatable("the service password"), "",
     translatable("default_password of the settings"), false, ""},
    {RunPosition::silent, "S", translatable("silent: S or N"), "", "S", false,
     "Modo silencioso: S=si  N=no  DEFAULT=S"},
    {RunPosition::input_dir, "", translatable("input folder"), "",
     translatable("the current folder"), false,
     "Path archivos de entrada: DEFAULT=carpeta corriente"},
    {RunPosition::output_dir, "", translatable("output folder"), "",
     translatable("the current folder"), false,
     "Path archivos de salida: DEFAULT=carpeta corriente"},
    {RunPosition::print, "S", translatable("print the receipt: S or N"), "", "S", false,
     "Imprime: S=si  N=no  DEFAULT=S"},
    {RunPosition::choose_printer, "S", translatable("let the user choose the printer: S or N"), "",
     "S", false, ""},
    {RunPosition::preview, "S", translatable("preview (a PDF: open it in the viewer): S or N"), "",
     "S", false, ""},
    {RunPosition::pdf, "N", translatable("write the receipt as a PDF instead of printing: S or N"),
     "", "N", false, ""},
    {RunPosition::pdf_name, "cot", translatable("name of the PDF and of the print job"), "", "cot",
     false, ""},
}};

// Positions count from 1 and the vector from 0, so pdf_name, number 12, is read at index 11. The
// index is not checked: the vector must already be completed to kRunPositions entries.
const std::string& text_at(const std::vector<std::string>& positions, RunPosition p) {
  return positions[number(p) - 1];
}

// For changing a position in place; the reference holds only until the vector reallocates.
std::string& text_at(std::vector<std::string>& positions, RunPosition p) {
  return positions[number(p) - 1];
}

}  // namespace zorpcot
