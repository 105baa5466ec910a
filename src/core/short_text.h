// A text of at most N characters: assigning a longer text keeps its first N characters.
#pragma once

#include <QString>

namespace orv {

template <int N>
class ShortText {
public:
    ShortText() = default;
    ShortText(const QString& s) : text_(s.left(N)) {}
    ShortText(const char* s) : text_(QString::fromLatin1(s).left(N)) {}
    ShortText& operator=(const QString& s)
    {
        text_ = s.left(N);
        return *this;
    }
    ShortText& operator=(const char* s) { return *this = QString::fromLatin1(s); }

    operator const QString&() const { return text_; }
    const QString& str() const { return text_; }
    bool isEmpty() const { return text_.isEmpty(); }

    friend bool operator==(const ShortText& a, const ShortText& b) { return a.text_ == b.text_; }
    friend bool operator==(const ShortText& a, const QString& b) { return a.text_ == b; }
    friend bool operator==(const ShortText& a, const char* b) { return a.text_ == QLatin1String(b); }

private:
    QString text_;
};

} // namespace orv
