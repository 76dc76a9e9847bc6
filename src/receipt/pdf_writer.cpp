/*
 * Serializes one page into the bytes of a complete PDF file. Objects are appended to a single
 * growing string while their start offsets are recorded, so the cross-reference table and the
 * trailer can be written last from those offsets. Objects refer to each other by number; fonts,
 * pictures and content are therefore added before the page that names them, and the page's
 * reference to its parent, which comes later, relies on the next number being predictable. The
 * number, string and date helpers supply the syntax of single values.
 */
#include "receipt/pdf_writer.h"

#include <charconv>
#include <cstdio>

namespace zorpcot {
namespace {

constexpr const char* kEol = "\r\n";

// Collects numbered objects and remembers where each one starts, for the cross-reference table.
class ObjectWriter {
 public:
  ObjectWriter() {
    out_ += "%PDF-1.3";
    out_ += kEol;
    out_ += "%\xE2\xE3\xCF\xD3";  // marks the file as binary for transfer programs
    out_ += kEol;
  }

  // The number the next added object gets.
  int next_number() const { return static_cast<int>(offsets_.size()) + 1; }

  int add(const std::string& body) {
    const int number = begin();
    out_ += body;
    out_ += kEol;
    return end(number);
  }

  int add_stream(const std::string& dictionary_entries, std::string_view data) {
    const int number = begin();
    // The space is added only after real entries, so an empty argument leaves a dictionary with
    // just the length.
    const std::string entries = dictionary_entries.empty() ? "" : dictionary_entries + " ";
    // The length counts the data alone; the line end written before "endstream" is not part of it.
    out_ += "<< " + entries + "/Length " + std::to_string(data.size()) + " >>";
    out_ += kEol;
    out_ += "stream";
    out_ += kEol;
    out_ += data;
    out_ += kEol;
    out_ += "endstream";
    out_ += kEol;
    return end(number);
  }

  // Takes the numbers of the catalog and the information dictionary. It moves the buffer out, so
  // it has to be the last call on the writer.
  std::string finish(int root, int info) {
    // Taken before the table is appended, because startxref has to give the position of the word
    // "xref".
    const std::size_t xref_at = out_.size();
    out_ += "xref" + std::string(kEol);
    // One more than the objects, for entry 0, the head of the free list: five objects give "0 6".
    out_ += "0 " + std::to_string(offsets_.size() + 1) + kEol;
    out_ += "0000000000 65535 f" + std::string(kEol);
    for (std::size_t offset : offsets_) {
      char entry[32];
      // Entries have a fixed width of 20 bytes, CR LF included, so that a reader can seek to one
      // by its number; the zero padding must stay.
      std::snprintf(entry, sizeof entry, "%010zu 00000 n", offset);
      out_ += entry;
      out_ += kEol;
    }
    out_ += "trailer" + std::string(kEol);
    out_ += "<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + reference(root) +
            " /Info " + reference(info) + " >>" + kEol;
    out_ += "startxref" + std::string(kEol) + std::to_string(xref_at) + kEol + "%%EOF" + kEol;
    return std::move(out_);
  }

  static std::string reference(int number) { return std::to_string(number) + " 0 R"; }

 private:
  int begin() {
    // The offset is that of the object's header, so it is recorded before the header is appended.
    // Its place in the list gives the number: the first object is 1.
    offsets_.push_back(out_.size());
    const int number = static_cast<int>(offsets_.size());
    out_ += std::to_string(number) + " 0 obj" + kEol;
    return number;
  }
  int end(int number) {
    out_ += "endobj";
    out_ += kEol;
    return number;
  }

  std::string out_;
  std::vector<std::size_t> offsets_;
};

std::string font_dictionary(const PdfFont& font) {
  return "<< /Type /Font /Subtype /Type1 /BaseFont /" + font.base_font +
         " /Encoding /WinAnsiEncoding >>";
}

std::string image_dictionary_entries(const JpegInfo& info) {
  std::string entries = "/Type /XObject /Subtype /Image /Width " + std::to_string(info.width) +
                        " /Height " + std::to_string(info.height) + " /ColorSpace ";
  // read_jpeg_info lets through only 1, 3 or 4 components, so the last branch stands for 4.
  entries += info.components == 1   ? "/DeviceGray"
             : info.components == 3 ? "/DeviceRGB"
                                    : "/DeviceCMYK";
  entries += " /BitsPerComponent 8 /Filter /DCTDecode";
  // Each pair maps 0 to 1 and 1 to 0 for one of the four components, which undoes the inversion.
  if (info.components == 4 && info.adobe_marker) entries += " /Decode [1 0 1 0 1 0 1 0]";
  return entries;
}

std::string resources(const PdfPage& page, const std::vector<int>& fonts,
                      const std::vector<int>& images) {
  std::string text = "<< /ProcSet [/PDF /Text /ImageB /ImageC]";
  // The number lists run parallel to the page's fonts and images, so one index joins a resource
  // name to its object. An empty list leaves its whole entry out.
  if (!fonts.empty()) {
    text += " /Font <<";
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      text += " /" + page.fonts[i].resource + " " + ObjectWriter::reference(fonts[i]);
    }
    text += " >>";
  }
  if (!images.empty()) {
    text += " /XObject <<";
    for (std::size_t i = 0; i < images.size(); ++i) {
      text += " /" + page.images[i].resource + " " + ObjectWriter::reference(images[i]);
    }
    text += " >>";
  }
  return text + " >>";
}

}  // namespace

std::string pdf_number(double value) {
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  // to_chars writes no terminator, so the end pointer sets the length; 12 becomes "12.00".
  return std::string(buffer, result.ptr);
}

// The result includes the enclosing parentheses: a(b) becomes (a\(b\)).
std::string pdf_string(std::string_view text) {
  std::string out = "(";
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '(':
        out += "\\(";
        break;
      case ')':
        out += "\\)";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\n':
        out += "\\n";
        break;
      default:
        out += c;
    }
  }
  return out + ")";
}

std::string pdf_date(const LocalTime& time) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "D:%04d%02d%02d%02d%02d%02d", time.year, time.month,
                time.day, time.hour, time.minute, time.second);
  return buffer;
}

std::string pdf_document(const PdfPage& page, const LocalTime& created) {
  ObjectWriter writer;
  // Resources first, so the page can refer to numbers already known.
  std::vector<int> fonts;
  for (const PdfFont& font : page.fonts) fonts.push_back(writer.add(font_dictionary(font)));
  std::vector<int> images;
  for (const PdfImage& image : page.images) {
    images.push_back(writer.add_stream(image_dictionary_entries(image.info), image.jpeg));
  }
  const int content = writer.add_stream("", page.content);
  // With one font and one picture the content is object 3, so the page becomes 4 and its parent 5.
  // No other object may be added between this line and the parent, or the reference would point at
  // the wrong one.
  const int pages = writer.next_number() + 1;  // the page object comes first, then its parent
  const int page_object = writer.add(
      "<< /Type /Page /Parent " + ObjectWriter::reference(pages) + " /MediaBox [0 0 " +
      pdf_number(page.width) + " " + pdf_number(page.height) + "] /Resources " +
      resources(page, fonts, images) + " /Contents " + ObjectWriter::reference(content) + " >>");
  writer.add("<< /Type /Pages /Kids [" + ObjectWriter::reference(page_object) + "] /Count 1 >>");
  const int catalog =
      writer.add("<< /Type /Catalog /Pages " + ObjectWriter::reference(pages) + " >>");
  const int info = writer.add(
      "<< /Producer () /Title () /Author () /Creator () /Subject () /Keywords () "
      "/CreationDate (" +
      pdf_date(created) + ") >>");
  return writer.finish(catalog, info);
}

}  // namespace zorpcot
