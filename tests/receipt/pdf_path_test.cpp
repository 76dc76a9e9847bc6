/*
 * Checks how a document name and the documents folder make the path of the PDF: each name in a
 * table goes through pdf_file_path and must give the path beside it.
 */
#include "receipt/pdf_path.h"

#include <gtest/gtest.h>

namespace zorpcot {
namespace {

TEST(PdfFilePath, FromTheDocumentName) {
  const std::string documents = "/home/ana/Documentos";
  const std::pair<const char*, const char*> cases[] = {
      {"cot", "/home/ana/Documentos/cot.pdf"},
      {"", "/home/ana/Documentos/list.pdf"},
      {" \t", "/home/ana/Documentos/list.pdf"},
      {"cot.old", "/home/ana/Documentos/cot.pdf"},
      {"recibo.2024.pdf", "/home/ana/Documentos/recibo.pdf"},
      {"remito 15", "/home/ana/Documentos/remito 15.pdf"},
      {".hidden", "/home/ana/Documentos/.pdf"},
      {"/srv/salida/cot", "/srv/salida/cot.pdf"},
      {"/srv/salida/cot.v2", "/srv/salida/cot.pdf"},
      {"/srv/sal.ida/cot", "/srv/sal.ida/cot.pdf"},  // a folder's full stop is not the name's
      {"/srv/sal.ida/cot.old", "/srv/sal.ida/cot.pdf"},
      {"./cot.v2", "./cot.pdf"},
      {"salida/cot", "salida/cot.pdf"},  // a directory given: used as given
  };
  // The file name is cut at its first full stop, so recibo.2024.pdf gives recibo.pdf and .hidden
  // only .pdf; an empty or blank name becomes list.
  for (const auto& [name, path] : cases) {
    EXPECT_EQ(pdf_file_path(name, documents), path) << "name: [" << name << "]";
  }
}

}  // namespace
}  // namespace zorpcot
