/*
 * Two effects that edit a text mesh laid out as six vertices per character: one recolours the
 * vertices, the other cuts the mesh short. The setters store a value and trigger the rebuild in
 * which ModifyMesh applies it.
 */
#include "framework/message/GradationText.h"
#include "framework/message/LengthenText.h"

namespace NUK {

void GradationText::setTop(hd::Color c) {
    _top = c;
    SetGraphicDirty();
}

void GradationText::setBottom(hd::Color c) {
    _bottom = c;
    SetGraphicDirty();
}

void GradationText::ModifyMesh(hd::UIMesh& mesh) {
    static constexpr bool kTop[6] = {true, true, false, false, false, true};
    // An incomplete group at the end keeps its colours: of 14 vertices the first 12 are coloured.
    for (size_t i = 0; i + 6 <= mesh.size(); i += 6)
        for (size_t k = 0; k < 6; ++k) mesh[i + k].color = kTop[k] ? _top : _bottom;
}

void LengthenText::setLength(int length) {
    _length = length;
    // Off and on again: the widget rebuilds with the new length.
    setEnabled(false);
    setEnabled(true);
}

void LengthenText::ModifyMesh(hd::UIMesh& mesh) {
    const int glyphs = static_cast<int>(mesh.size() / 6);
    // Must come before the cast to size_t below, where -1 would become a huge size. With 30
    // vertices there are 5 glyphs, and a length of 3 keeps 18 vertices.
    if (_length < 0) _length = 0;
    if (_length > glyphs) _length = glyphs;
    mesh.resize(static_cast<size_t>(_length) * 6);
}

}  // namespace NUK
