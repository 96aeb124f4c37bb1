#pragma once
// What the independent readers of poppler-utils and ghostscript say about
// a printed document: pdfinfo's page count and page sizes, pdftotext's text
// of a page, pdftoppm's picture of a page, and ghostscript's text of a
// PostScript file.

#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace pdf_oracle {

// What a program printed on its standard output.
inline std::string programOutput(std::vector<std::string> arguments)
{
    std::string out;
    runProgram(std::move(arguments), &out);
    return out;
}

// pdfinfo's "Pages:" line; -1 when it gives none.
inline int pageCount(const std::string& pdf)
{
    std::smatch m;
    const std::string info = programOutput({"pdfinfo", pdf});
    if (std::regex_search(info, m, std::regex(R"(Pages:\s+(\d+))")))
        return std::stoi(m[1]);
    return -1;
}

// pdfinfo's size of a page in points, as "W x H" rounded to whole points.
inline std::string pageSize(const std::string& pdf, int page)
{
    const std::string p = std::to_string(page);
    std::smatch m;
    const std::string info = programOutput({"pdfinfo", "-f", p, "-l", p, pdf});
    if (!std::regex_search(info, m, std::regex(R"(size:\s+([\d.]+) x ([\d.]+) pts)")))
        return "";
    auto whole = [](const std::string& v) { return std::to_string(std::lround(std::stod(v))); };
    return whole(m[1]) + " x " + whole(m[2]);
}

// The text of one page, as pdftotext lays it out.
inline std::string pageText(const std::string& pdf, int page)
{
    const std::string p = std::to_string(page);
    return programOutput({"pdftotext", "-layout", "-f", p, "-l", p, pdf, "-"});
}

// pdftoppm's picture of one page as a PNG at `dpi`, written to `png`
// (given without its extension, which pdftoppm adds).
inline bool pagePicture(const std::string& pdf, int page, int dpi, const std::string& png)
{
    const std::string p = std::to_string(page);
    programOutput(
        {"pdftoppm", "-png", "-singlefile", "-r", std::to_string(dpi), "-f", p, "-l", p, pdf, png});
    FILE* f = std::fopen((png + ".png").c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// An image drawn in a document, as pdfimages lists each use of one: its
// size in pixels and the number of the document's object that holds it.
struct Image {
    int page, width, height, object;
};
inline std::vector<Image> images(const std::string& pdf)
{
    std::vector<Image> out;
    const std::string list = programOutput({"pdfimages", "-list", pdf});
    const std::regex line(
        R"(^\s*(\d+)\s+\d+\s+\w+\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+\S+\s+\S+\s+(\d+))");
    size_t at = 0;
    while (at < list.size()) {
        size_t end = list.find('\n', at);
        if (end == std::string::npos)
            end = list.size();
        const std::string text = list.substr(at, end - at);
        std::smatch m;
        if (std::regex_search(text, m, line))
            out.push_back({std::stoi(m[1]), std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[4])});
        at = end + 1;
    }
    return out;
}

// Ghostscript's text of a PostScript (or PDF) file, every page.
inline std::string postScriptText(const std::string& file)
{
    return programOutput({"gs", "-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite",
        "-sOutputFile=-", file});
}

}  // namespace pdf_oracle
