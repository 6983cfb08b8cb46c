// Reads back the elements of a picture that DrawSvg wrote: tags, attributes, text and the
// ancestors of each, for tests that check what is drawn where. Knows the markup the drawing
// writes (declarations, CDATA, elements, character references), not XML at large.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace svg_probe {

struct Element {
    std::string tag;
    std::map<std::string, std::string> attrs;
    std::string text;  // character data directly inside it
    int parent = -1;   // index in the document, -1 for the root
    std::string attr(const std::string& name) const {
        auto it = attrs.find(name);
        return it == attrs.end() ? std::string() : it->second;
    }
};

inline std::string Decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            out += s[i];
            continue;
        }
        const std::size_t end = s.find(';', i);
        const std::string_view ref = s.substr(i + 1, end - i - 1);
        out += ref == "amp"    ? "&"
               : ref == "lt"   ? "<"
               : ref == "gt"   ? ">"
               : ref == "quot" ? "\""
                               : "?";
        i = end;
    }
    return out;
}

struct Document {
    std::vector<Element> elements;
    std::string styleSheet;

    explicit Document(std::string_view s) {
        std::vector<int> open;
        std::size_t i = 0;
        while (i < s.size()) {
            if (s[i] != '<') {
                const std::size_t next = s.find('<', i);
                if (!open.empty())
                    elements[static_cast<std::size_t>(open.back())].text +=
                        Decode(s.substr(i, next - i));
                i = next;
                continue;
            }
            if (s.compare(i, 2, "<?") == 0) {
                i = s.find("?>", i) + 2;
            } else if (s.compare(i, 9, "<![CDATA[") == 0) {
                const std::size_t end = s.find("]]>", i);
                styleSheet += s.substr(i + 9, end - i - 9);
                i = end + 3;
            } else if (s.compare(i, 2, "</") == 0) {
                open.pop_back();
                i = s.find('>', i) + 1;
            } else {
                Element e;
                e.parent = open.empty() ? -1 : open.back();
                std::size_t j = i + 1;
                while (j < s.size() && s[j] != ' ' && s[j] != '>' && s[j] != '/')
                    e.tag += s[j++];
                for (;;) {
                    while (s[j] == ' ' || s[j] == '\n')
                        ++j;
                    if (s[j] == '/' || s[j] == '>') break;
                    const std::size_t eq = s.find('=', j);
                    const std::string name(s.substr(j, eq - j));
                    const std::size_t close = s.find('"', eq + 2);
                    e.attrs[name] = Decode(s.substr(eq + 2, close - eq - 2));
                    j = close + 1;
                }
                const bool selfClosing = s[j] == '/';
                elements.push_back(std::move(e));
                if (!selfClosing) open.push_back(static_cast<int>(elements.size()) - 1);
                i = s.find('>', j) + 1;
            }
        }
    }

    // Whether element i lies inside the element with this id.
    bool inside(std::size_t i, const std::string& id) const {
        for (int p = elements[i].parent; p >= 0; p = elements[static_cast<std::size_t>(p)].parent)
            if (elements[static_cast<std::size_t>(p)].attr("id") == id) return true;
        return false;
    }
    // The elements with this tag inside the element with this id, in document order.
    std::vector<const Element*> find(const std::string& tag, const std::string& id) const {
        std::vector<const Element*> found;
        for (std::size_t i = 0; i < elements.size(); ++i)
            if (elements[i].tag == tag && inside(i, id)) found.push_back(&elements[i]);
        return found;
    }
    const Element* byId(const std::string& id) const {
        for (const Element& e : elements)
            if (e.attr("id") == id) return &e;
        return nullptr;
    }
    // The class lists of the element and its ancestors, nearest first, joined by blanks.
    std::string classes(const Element& e) const {
        std::string all = e.attr("class");
        for (int p = e.parent; p >= 0; p = elements[static_cast<std::size_t>(p)].parent) {
            const std::string c = elements[static_cast<std::size_t>(p)].attr("class");
            if (c.empty()) continue;
            if (!all.empty()) all += ' ';
            all += c;
        }
        return all;
    }
    // The nearest value of an attribute on the element or an ancestor.
    std::string inherited(const Element& e, const std::string& name) const {
        if (e.attrs.count(name)) return e.attr(name);
        for (int p = e.parent; p >= 0; p = elements[static_cast<std::size_t>(p)].parent)
            if (elements[static_cast<std::size_t>(p)].attrs.count(name))
                return elements[static_cast<std::size_t>(p)].attr(name);
        return {};
    }
};

}  // namespace svg_probe
