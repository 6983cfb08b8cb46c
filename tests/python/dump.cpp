// Prints, as JSON, everything that the C++ layer reads from a hand-over file: every setting, the
// current attributes, the indicated points, every field of every record of every kind, the
// entity order, and the replies of the two write-backs. The Python package's tests compare what
// they read through the C interface with it, field by field.
//   jww_dump FILE
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "handover/JwwGaibu.h"
#include "platform/Utf8.h"

namespace {

using namespace JwwGaibu;

// The one buffer that every put and raw call appends to, so the order of the calls is the order of
// the JSON text. Nothing is printed until main writes the buffer out in one go at the end.
std::string out;

// Every form, declared first, so that the templates below find each of them.
void put(double v);
void put(std::int32_t v);
// A bare u"..." literal handed to put would land here and print true: pointer to bool is a
// standard conversion and beats the user-defined one to a string view. Pass a std::u16string or a
// view.
void put(bool v);
void put(std::u16string_view s);
void put(const std::u16string& s);
void put(const TJwwEntAttr& a);
void put(const TJwwEntLine& e);
void put(const TJwwEntCircle& e);
void put(const TJwwEntArc& e);
void put(const TJwwEntText& e);
void put(const TJwwEntPnt& e);
void put(const TJwwEntMark& e);
void put(const TJwwEntDim& e);
void put(const TJwwEntBlk& e);
void put(const TJwwEntSld2& e);
void put(const TJwwEntSld3& e);
void put(const TJwwEntSld4& e);
void put(const TJwwEntSldC& e);
void put(const TJwwEntSldD& e);
void put(const TJwwIndPoint& p);
void put(const TJwwEntNo& n);
void put(const MojisyuEntry& m);
void put(const TJGdata& g);
// The declaration has to stand above Object::field and the list templates: for a standard or
// arithmetic type, argument-dependent lookup does not search this namespace, so a form declared
// later would not be found.
template <class T>
void put(std::span<const T> list);
template <class T, std::size_t N>
void put(const std::array<T, N>& a);
template <class T>
void put(const std::vector<T>& v);

// Output as it is: JSON punctuation and texts already in JSON form.
void raw(std::string_view s) {
    // Nothing is escaped here, so callers pass only finished JSON; text read from the file goes
    // through the string form of put.
    out.append(s);
}

// A real as the shortest text that reads back as the same double; JSON has no infinities.
void put(double v) {
    // The three values without a JSON number form become strings. NaN goes first and loses its
    // sign; the infinities keep theirs.
    if (std::isnan(v)) return raw("\"nan\"");
    if (std::isinf(v)) return raw(v > 0 ? "\"inf\"" : "\"-inf\"");
    // The longest shortest-form double takes 24 characters, such as -1.7976931348623157e+308, so
    // the conversion cannot run out of room. to_chars writes no terminating null, hence the length
    // taken from its end pointer. A whole value has no decimal point: 2.0 prints as 2.
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
    raw(std::string_view(buf, static_cast<std::size_t>(end - buf)));
}

void put(std::int32_t v) {
    raw(std::to_string(v));
}

void put(bool v) {
    raw(v ? "true" : "false");
}

// A text with every unit outside printable ASCII escaped, lone surrogates included.
void put(std::u16string_view s) {
    raw("\"");
    for (const char16_t c : s) {
        if (c >= 0x20 && c < 0x7F && c != u'"' && c != u'\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            raw(buf);
        }
    }
    raw("\"");
}

void put(const std::u16string& s) {
    put(std::u16string_view(s));
}

// "name": value, with a comma before every field but the first of an object.
struct Object {
    // Kept per object, so a nested record starts its own count of commas and leaves the enclosing
    // one's alone.
    bool first = true;
    Object() { raw("{"); }
    // The closing brace comes with the end of the scope, so every field must be written while the
    // Object lives. A copy would write a second brace when it died; hand it on by reference.
    ~Object() { raw("}"); }
    template <class T>
    void field(const char* name, const T& value) {
        // With att and then CrvNo, the first call writes "att": and the second ,"CrvNo": before
        // their values.
        raw(first ? "\"" : ",\"");
        first = false;
        raw(name);
        raw("\":");
        put(value);
    }
};

// An empty list gives []. Elements go back through put, so records become objects and inner arrays
// become inner lists.
template <class T>
void put(std::span<const T> list) {
    raw("[");
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i > 0) raw(",");
        put(list[i]);
    }
    raw("]");
}

template <class T, std::size_t N>
void put(const std::array<T, N>& a) {
    // The explicit span is needed: template deduction does not consider conversions, so an array
    // or a vector would never match the span form by itself.
    put(std::span<const T>(a));
}

template <class T>
void put(const std::vector<T>& v) {
    put(std::span<const T>(v));
}

void put(const TJwwEntAttr& a) {
    Object o;
    o.field("IPNo", a.IPNo);
    o.field("LGrp", a.LGrp);
    o.field("Lay", a.Lay);
    o.field("Col", a.Col);
    o.field("Ltp", a.Ltp);
    o.field("Wid", a.Wid);
    o.field("Attr", a.Attr);
}

void put(const TJwwEntLine& e) {
    Object o;
    o.field("att", e.att);
    o.field("CrvNo", e.CrvNo);
    o.field("x1", e.x1);
    o.field("y1", e.y1);
    o.field("x2", e.x2);
    o.field("y2", e.y2);
}

void put(const TJwwEntCircle& e) {
    Object o;
    o.field("att", e.att);
    o.field("cx", e.cx);
    o.field("cy", e.cy);
    o.field("cr", e.cr);
}

void put(const TJwwEntArc& e) {
    Object o;
    o.field("att", e.att);
    o.field("cx", e.cx);
    o.field("cy", e.cy);
    o.field("cr", e.cr);
    o.field("sa", e.sa);
    o.field("ea", e.ea);
    o.field("he", e.he);
    o.field("ka", e.ka);
}

void put(const TJwwEntText& e) {
    Object o;
    o.field("att", e.att);
    o.field("no", e.no);
    o.field("cc", e.cc);
    o.field("cn", e.cn);
    o.field("mw", e.mw);
    o.field("mh", e.mh);
    o.field("md", e.md);
    o.field("x1", e.x1);
    o.field("y1", e.y1);
    o.field("x2", e.x2);
    o.field("y2", e.y2);
    o.field("fo", e.fo);
    o.field("st", e.st);
}

void put(const TJwwEntPnt& e) {
    Object o;
    o.field("att", e.att);
    o.field("px", e.px);
    o.field("py", e.py);
}

void put(const TJwwEntMark& e) {
    Object o;
    o.field("att", e.att);
    o.field("px", e.px);
    o.field("py", e.py);
    o.field("bai", e.bai);
    o.field("ang", e.ang);
    o.field("cod", e.cod);
}

void put(const TJwwEntDim& e) {
    Object o;
    o.field("att", e.att);
    o.field("lin", e.lin);
    o.field("txt", e.txt);
}

void put(const TJwwEntBlk& e) {
    Object o;
    o.field("att", e.att);
    o.field("px", e.px);
    o.field("py", e.py);
    o.field("nam", e.nam);
}

void put(const TJwwEntSld2& e) {
    Object o;
    o.field("att", e.att);
    o.field("Color", e.Color);
    o.field("x1", e.x1);
    o.field("y1", e.y1);
    o.field("x2", e.x2);
    o.field("y2", e.y2);
}

void put(const TJwwEntSld3& e) {
    Object o;
    o.field("att", e.att);
    o.field("Color", e.Color);
    o.field("x1", e.x1);
    o.field("y1", e.y1);
    o.field("x2", e.x2);
    o.field("y2", e.y2);
    o.field("x3", e.x3);
    o.field("y3", e.y3);
}

void put(const TJwwEntSld4& e) {
    Object o;
    o.field("att", e.att);
    o.field("Color", e.Color);
    o.field("x1", e.x1);
    o.field("y1", e.y1);
    o.field("x2", e.x2);
    o.field("y2", e.y2);
    o.field("x3", e.x3);
    o.field("y3", e.y3);
    o.field("x4", e.x4);
    o.field("y4", e.y4);
}

// The fields that the two kinds of circular solid share.
template <class T>
void solidFields(Object& o, const T& e) {
    // Writes into the caller's open object and makes none itself, so the field that the caller
    // adds afterwards stays in the same braces.
    o.field("att", e.att);
    o.field("Color", e.Color);
    o.field("cx", e.cx);
    o.field("cy", e.cy);
    o.field("cr", e.cr);
    o.field("he", e.he);
    o.field("ka", e.ka);
    o.field("sa", e.sa);
    o.field("da", e.da);
}

void put(const TJwwEntSldC& e) {
    Object o;
    solidFields(o, e);
    o.field("fl", e.fl);
}

void put(const TJwwEntSldD& e) {
    Object o;
    solidFields(o, e);
    o.field("ri", e.ri);
}

void put(const TJwwIndPoint& p) {
    Object o;
    o.field("flg", p.flg);
    o.field("sta", p.sta);
    o.field("x", p.x);
    o.field("y", p.y);
}

void put(const TJwwEntNo& n) {
    Object o;
    o.field("yn", n.yn);
    o.field("no", n.no);
}

void put(const MojisyuEntry& m) {
    Object o;
    o.field("MjsW", m.MjsW);
    o.field("MjsH", m.MjsH);
    o.field("MjsD", m.MjsD);
    o.field("MjsC", m.MjsC);
}

void put(const TJGdata& g) {
    Object o;
    o.field("MojiCode", g.MojiCode);
    o.field("Jikukaku", g.Jikukaku);
    o.field("ZumenFile", g.ZumenFile);
    o.field("LGrpScale", g.LGrpScale);
    o.field("ZumenXsize", g.ZumenXsize);
    o.field("ZumenYsize", g.ZumenYsize);
    o.field("Mojisyu", g.Mojisyu);
    o.field("RGB", g.RGB);
    o.field("Zusun", g.Zusun);
    o.field("AreaX1", g.AreaX1);
    o.field("AreaY1", g.AreaY1);
    o.field("AreaX2", g.AreaX2);
    o.field("AreaY2", g.AreaY2);
    o.field("CurLGrp", g.CurLGrp);
    o.field("CurLay", g.CurLay);
    o.field("CurCol", g.CurCol);
    o.field("CurLtp", g.CurLtp);
    o.field("CurWid", g.CurWid);
    o.field("CurMjs", g.CurMjs);
    o.field("CurMjsW", g.CurMjsW);
    o.field("CurMjsH", g.CurMjsH);
    o.field("CurMjsD", g.CurMjsD);
    o.field("CurMjsC", g.CurMjsC);
    o.field("CurFont", g.CurFont);
    o.field("IPoints", g.IPoints);
    o.field("IPointN", g.IPointN);
    o.field("WidF", g.WidF);
    o.field("LGrpStat", g.LGrpStat);
    o.field("LGrpName", g.LGrpName);
    o.field("LayStat", g.LayStat);
    o.field("LayName", g.LayName);
    // From here on the values come from accessor methods, not data members; even one returned by
    // value lives until its field call ends.
    o.field("EntityOrder", g.EntityOrder());
    o.field("Lines", g.Lines());
    o.field("Circles", g.Circles());
    o.field("Arcs", g.Arcs());
    o.field("Texts", g.Texts());
    o.field("Points", g.Points());
    o.field("Marks", g.Marks());
    o.field("Dims", g.Dims());
    o.field("Blocks", g.Blocks());
    o.field("Solids2", g.Solids2());
    o.field("Solids3", g.Solids3());
    o.field("Solids4", g.Solids4());
    o.field("SolidsC", g.SolidsC());
    o.field("SolidsE", g.SolidsE());
    o.field("SolidsO", g.SolidsO());
    o.field("SolidsG", g.SolidsG());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: jww_dump FILE\n");
        return 2;
    }
    const std::u16string path = platform::utf8::DecodeEscaping(argv[1]);
    {
        // The inner block makes o write its closing brace before the newline and the output below.
        // Without it the brace would reach the buffer only after the buffer had been printed.
        Object o;
        TJGdata read;
        read.OpenTempFile(path);
        // The status is printed, not tested, so an unsuccessful reading is reported in the JSON
        // and not by the exit code. The cast picks the integer form of put.
        o.field("ReadStatus", static_cast<std::int32_t>(read.ReadStatus()));
        o.field("state", read);
        // The write-backs, each on a fresh reading: everything kept, and every override given.
        for (const bool polylines : {true, false}) {
            TJGdata g;
            g.OpenTempFile(path);
            g.S_Init();
            if (polylines) {
                // -1 in a position means no override, so entities go back with their own values.
                g.S_EntAllp(-1, -1, -1, -1, -1, -1, -1, -1);
            } else {
                // No argument is -1 here, so all eight overrides take part.
                g.S_EntAll(3, 4, 10, 2, 1, 5, 1, 255);
            }
            o.field(polylines ? "S_EntAllp" : "S_EntAll", g.ReplyLines());
        }
    }
    out.push_back('\n');
    // Texts were escaped on the way in, so the output is plain ASCII whatever the console's code
    // page.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
