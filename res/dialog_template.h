// Dialog templates: each control's kind, id, text and place in dialog units, in tab order.
#pragma once

namespace tavelin::res {

// kCustom: a control that the window makes itself, at the template's place and tab position.
enum class ControlKind {
    kDefaultButton,
    kButton,
    kStatic,
    kList,
    kEdit,  // a line of text; Enter is the program's
    kPlaceholder,
    kCustom,
};

struct ControlTemplate {
    ControlKind kind;
    int id;            // -1: none
    const char* text;  // UTF-8
    int x, y, width, height;
};

struct DialogTemplate {
    int id;
    const char* caption;  // UTF-8
    int width, height;
};

}  // namespace tavelin::res
