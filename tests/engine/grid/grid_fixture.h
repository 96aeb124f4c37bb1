#pragma once
// Grid reports for the grid tests: three data columns and their headings,
// written out of the order they stand in, with a source of the caller's
// settings, widths and extra controls.

#include <string>

namespace grid_fixture {

struct Column {
    std::u16string name;  // the column control; its heading is name + "_t"
    int x;
    int width;
    std::u16string more = u"";  // further attributes of the column control
};

inline std::u16string number(int value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// A grid (processing 1, pixels) of the columns item, qty and price (ids 1
// to 3), each given by `columns` in the order written, under a 24-pixel
// header.
inline std::u16string gridReport(const Column (&columns)[3], const std::u16string& settings = u"",
    const std::u16string& more = u"")
{
    std::u16string source = u"release 11;\r\nreportflow(units=1 processing=1 " + settings +
        u")\r\nheader(height=24)\r\ndetail(height=20)\r\nsummary(height=0)\r\nfooter(height=0)\r\n"
        u"table(column=(type=char(20) name=item dbname=\"item\")\r\n"
        u" column=(type=number name=qty dbname=\"qty\")\r\n"
        u" column=(type=number name=price dbname=\"price\"))\r\n";
    for (const Column& c : columns) {
        const std::u16string id = c.name == u"item" ? u"1" : c.name == u"qty" ? u"2" : u"3";
        source += u"text(band=header name=" + c.name + u"_t x=\"" + number(c.x) +
            u"\" y=\"4\" width=\"" + number(c.width) + u"\" height=\"16\" text=\"" + c.name +
            u"\")\r\n";
        source += u"column(band=detail id=" + id + u" name=" + c.name + u" x=\"" + number(c.x) +
            u"\" y=\"2\" width=\"" + number(c.width) + u"\" height=\"16\" " + c.more + u")\r\n";
    }
    return source + more + u"data(\"Lamp\", 4, 19.5, \"Chair\", 12, 45,)\r\n";
}

// The usual grid: item, qty and price side by side from x 2.
inline std::u16string plainGrid(const std::u16string& settings = u"")
{
    return gridReport({{u"item", 2, 150}, {u"qty", 154, 60}, {u"price", 216, 80}}, settings);
}

}  // namespace grid_fixture
