/*
 * Keeps numbered texts in a vector and puts them into messages in place of placeholders. Replace
 * finds the placeholders by regex, turns each into a number with CodeNumber and looks that number
 * up among the entries. Add removes the old entry first, so an id is held once.
 */
#include "framework/message/ControlCodeStore.h"

#include <algorithm>
#include <regex>

namespace NUK {

void ControlCodeStore::Add(int id, std::string message) {
    Remove(id);
    _control_codes.push_back({id, std::move(message)});
}

void ControlCodeStore::Remove(int id) {
    auto it = std::find_if(_control_codes.begin(), _control_codes.end(), [id](const Info& i) { return i._code_id == id; });
    if (it != _control_codes.end()) _control_codes.erase(it);
}

bool ControlCodeStore::CodeNumber(std::string_view code, int& number) {
    if (code.size() != 7) return false;
    const std::string_view digits = code.substr(2, 4);
    // Integer parsing rules: leading white space, then an optional sign, then digits.
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == ' ') ++i;
    // The regex allows any character before the three digits, so signs and blanks do get here:
    // "[%-005]" gives -5, "[% 005]" gives 5, and "[%A005]" fails and stays in the text.
    bool negative = false;
    if (i < digits.size() && (digits[i] == '+' || digits[i] == '-')) negative = digits[i++] == '-';
    if (i == digits.size()) return false;
    int value = 0;
    for (; i < digits.size(); ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        value = value * 10 + (digits[i] - '0');
    }
    number = negative ? -value : value;
    return true;
}

std::string ControlCodeStore::Replace(std::string message, bool is_delete_control_code) {
    static const std::regex kCode{std::string(CTRL_CODE_REGEX)};
    std::vector<std::string> matches;
    // The matches are copied out first because the message is replaced in the loop below, which
    // would invalidate the regex iterators.
    for (std::sregex_iterator it(message.begin(), message.end(), kCode), end; it != end; ++it)
        matches.push_back(it->str());
    for (const std::string& code : matches) {
        int number = 0;
        if (!CodeNumber(code, number)) continue;
        auto info = std::find_if(_control_codes.begin(), _control_codes.end(),
                                 [number](const Info& i) { return i._code_id == number; });
        if (info == _control_codes.end()) continue;
        std::string replaced;
        for (std::size_t pos = 0;;) {
            const std::size_t at = message.find(code, pos);
            if (at == std::string::npos) {
                replaced.append(message, pos);
                break;
            }
            replaced.append(message, pos, at - pos);
            replaced += info->_message;
            // The search goes on behind the code in the old message, so an inserted text that
            // contains its own code cannot make this loop endless.
            pos = at + code.size();
        }
        message = std::move(replaced);
        if (is_delete_control_code) _control_codes.erase(info);
    }
    return message;
}

}  // namespace NUK
