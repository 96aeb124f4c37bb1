#pragma once
// The generated report of about 1 MB that the front-end and image
// benchmarks share: 1,000 columns, 3,000 controls with expression
// attributes (1,000 column controls in the detail band, each named after
// its column, 2,000 computed fields in the group trailers) and 10 groups.  Without its column
// controls it is the same report less its detail controls.

#include <string>

inline std::u16string rfBenchGenerate(bool columnControls)
{
    std::string s = "release 11;\r\nreportflow ( units=1 timer_interval=0 color=16777215 "
                    "processing=0 selected.mouse=no)\r\n";
    s += "header(height=40 color=\"16777215\")\r\nsummary(height=20 color=\"16777215\")\r\n"
         "footer(height=0 color=\"16777215\")\r\ndetail(height=20 color=\"16777215\")\r\n";
    s += "table(";
    for (int i = 1; i <= 1000; ++i)
        s += "column=(type=number updatewhereclause=yes name=c_" + std::to_string(i) +
            " dbname=\"c_" + std::to_string(i) + "\")\r\n ";
    s += ")\r\n";
    for (int g = 1; g <= 10; ++g)
        s += "group(level=" + std::to_string(g) + " header.height=20 trailer.height=20 by=(\"c_" +
            std::to_string(g) + "\"))\r\n";
    for (int i = 1; i <= 3000; ++i) {
        int column = (i - 1) % 1000 + 1;
        std::string n = std::to_string(i);
        if (i <= 1000) {
            if (!columnControls)
                continue;
            s += "column(band=detail id=" + std::to_string(column) +
                " alignment=\"1\" tabsequence=" + n + " border=\"0\" color=\"0\tif(c_" +
                std::to_string(column) + " > 0, 0, 255)\" x=\"" + std::to_string(i * 10) +
                "\" y=\"2\" height=\"16\" width=\"90\" "
                "format=\"#,##0.00\" name=c_" +
                n +
                " font.face=\"Arial\" font.height=\"-10\" "
                "font.weight=\"400\" background.mode=\"1\" background.color=\"536870912\")\r\n";
        } else {
            s += "compute(band=trailer." + std::to_string(i % 10 + 1) +
                " alignment=\"1\" expression=\"sum(c_" + std::to_string(column) + " for group " +
                std::to_string(i % 10 + 1) +
                ") * 2 + c_1\" border=\"0\" color=\"0\tif(c_2 > 1, "
                "255, 0)\" x=\"" +
                std::to_string(i) +
                "\" y=\"2\" height=\"16\" width=\"90\" format=\"#,##0.00\" name=e_" + n +
                " font.face=\"Arial\" font.height=\"-10\" font.weight=\"400\" "
                "background.mode=\"1\" "
                "background.color=\"536870912\")\r\n";
        }
    }
    return std::u16string(s.begin(), s.end());
}

inline const std::u16string& rfBenchGeneratedReport()
{
    static const std::u16string text = rfBenchGenerate(true);
    return text;
}
