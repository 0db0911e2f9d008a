#pragma once
// The card numbers of an archive on a server over its rows' positions. A deletion leaves the
// position of its card empty rather than moving every later card down by one (which held the
// archive for seconds at a million cards): card number n is the n-th position that holds a
// card. The empty positions are few, all below the highest, and listed in the archive.
#include <QByteArrayView>
#include <algorithm>
#include <vector>

class ServerNumbering {
public:
    ServerNumbering() = default;

    // From the highest position and the empty ones, ascending, as the server lists them
    // ("3,17,18"; empty when there are none).
    static ServerNumbering parse(QByteArrayView last, QByteArrayView gaps) {
        ServerNumbering out;
        out.m_last = QByteArray(last.data(), last.size()).toLongLong();
        qint64 value = 0;
        bool inNumber = false;
        for (const char c : gaps) {
            if (c >= '0' && c <= '9') {
                value = value * 10 + (c - '0');
                inNumber = true;
            } else if (inNumber) {
                out.m_gaps.push_back(value);
                value = 0;
                inNumber = false;
            }
        }
        if (inNumber) out.m_gaps.push_back(value);
        return out;
    }

    qint64 count() const { return m_last - qint64(m_gaps.size()); }
    bool dense() const { return m_gaps.empty(); }

    // The position of card `number`: after every empty position that has fewer cards before
    // it than `number` (gap i, from 0, has gap - i - 1 cards before it).
    qint64 positionOf(qint64 number) const {
        std::size_t lo = 0;
        std::size_t hi = m_gaps.size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (m_gaps[mid] - qint64(mid) - 1 < number)
                lo = mid + 1;
            else
                hi = mid;
        }
        return number + qint64(lo);
    }

    // The card number of the card at `position`.
    qint64 numberAt(qint64 position) const {
        const auto below = std::lower_bound(m_gaps.begin(), m_gaps.end(), position);
        return position - qint64(below - m_gaps.begin());
    }

private:
    qint64 m_last = 0;
    std::vector<qint64> m_gaps;
};
