#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace NUK {

/// Texts for the numbered placeholders ("[%0001]") of messages.
class ControlCodeStore {
public:
    /// "[%", any one character, three digits, "]".
    static constexpr std::string_view CTRL_CODE_REGEX = R"(\[%.[0-9]{3}\])";

    struct Info {
        int _code_id = 0;
        std::string _message;
    };

    /// Replaces the code's text if present (it then moves to the end), else appends it.
    void Add(int id, std::string message);
    /// Removes the first code with that id.
    void Remove(int id);
    void Clear() { _control_codes.clear(); }
    /// Fills every placeholder of the message whose number the store holds; with
    /// is_delete_control_code the codes used are removed from the store.
    std::string Replace(std::string message, bool is_delete_control_code);

    const std::vector<Info>& control_codes() const { return _control_codes; }
    /// The number of a placeholder's text, or false when its four characters after "[%" are not one.
    static bool CodeNumber(std::string_view code, int& number);

private:
    std::vector<Info> _control_codes;
};

}  // namespace NUK
