#pragma once
#include "platform/ui/BaseMeshEffect.h"

namespace NUK {

/// Shows only the first `length` characters of the text on its object (a typewriter reveal
/// driven by animations).
class LengthenText : public hd::ComponentT<LengthenText, hd::BaseMeshEffect> {
public:
    int length() const { return _length; }
    /// Rebuilds the text at once. The next build raises a negative length to 0 and lowers one
    /// beyond the text to the number of characters, and keeps that value.
    void setLength(int length);
    void ModifyMesh(hd::UIMesh& mesh) override;

private:
    int _length = 0;
};

}  // namespace NUK
