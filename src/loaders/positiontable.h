#pragma once

#include "shell/errors.h"

#include <QtGlobal>
#include <array>
#include <bit>
#include <cstddef>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <utility>

namespace qm {

// A table of rows addressed by positions 1..count(). Position 0 exists and always holds an
// empty row, so a lookup that finds nothing (a position below 1) can never be mistaken for
// a stored row.
//
// Rows live in blocks that double in size (16 rows, then 32, 64, ...) and are never moved: a
// table read from a large company file is built row by row in place, touching only the memory
// its rows take, and a reference to a row stays valid while rows are appended.
template <typename Row>
class PositionTable {
public:
    PositionTable() { appendRow(); }
    PositionTable(const PositionTable& other) : PositionTable() {
        for (const Row& row : other) appendRow(row);
    }
    PositionTable(PositionTable&& other) noexcept : PositionTable() { swap(other); }
    PositionTable& operator=(const PositionTable& other) {
        if (this != &other) {
            PositionTable copy(other);
            swap(copy);
        }
        return *this;
    }
    PositionTable& operator=(PositionTable&& other) noexcept {
        swap(other);
        return *this;
    }
    ~PositionTable() { release(); }

    void swap(PositionTable& other) noexcept {
        std::swap(m_blocks, other.m_blocks);
        std::swap(m_size, other.m_size);
    }

    qint32 count() const { return m_size - 1; }
    bool isEmpty() const { return count() == 0; }
    bool contains(qint32 position) const { return position >= 1 && position <= count(); }

    // The row at a stored position; throws RunError for any other position.
    Row& operator[](qint32 position) {
        check(position);
        return at(position);
    }
    const Row& operator[](qint32 position) const {
        check(position);
        return at(position);
    }

    // The row at a stored position, or an empty row for any other position.
    const Row& value(qint32 position) const {
        static const Row empty{};
        return contains(position) ? at(position) : empty;
    }

    // The row at any position 0..count(), the empty row at 0 included; not checked.
    const Row& rowAt(qint32 position) const { return at(position); }

    // Appends an empty row and returns it; its position is count() afterwards.
    Row& append() { return appendRow(); }

    // Removes the last stored row (the one append gave last); nothing when there is none.
    void removeLast() {
        if (isEmpty())
            return;
        --m_size;
        std::destroy_at(&at(m_size));
    }

    // Removes every stored row.
    void clear() {
        PositionTable empty;
        swap(empty);
    }

    template <typename Table, typename Value>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Row;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator(Table* table, qint32 position) : m_table(table), m_position(position) {}
        reference operator*() const { return m_table->at(m_position); }
        pointer operator->() const { return &m_table->at(m_position); }
        Iterator& operator++() {
            ++m_position;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++m_position;
            return before;
        }
        bool operator==(const Iterator& other) const { return m_position == other.m_position; }
        bool operator!=(const Iterator& other) const { return m_position != other.m_position; }

    private:
        Table* m_table;
        qint32 m_position;
    };
    using iterator = Iterator<PositionTable, Row>;
    using const_iterator = Iterator<const PositionTable, const Row>;

    // Stored rows only (positions 1..count()), in position order.
    iterator begin() { return iterator(this, 1); }
    iterator end() { return iterator(this, m_size); }
    const_iterator begin() const { return const_iterator(this, 1); }
    const_iterator end() const { return const_iterator(this, m_size); }

private:
    static constexpr int FirstBlockBits = 4;  // the first block holds 16 rows
    static constexpr int MaxBlocks = 32 - FirstBlockBits;

    // Row i is in block b = bit_width(i + 16) - 5, at i + 16 - 2^(b + 4).
    static int blockOf(quint32 index) {
        return int(std::bit_width(index + (1u << FirstBlockBits))) - 1 - FirstBlockBits;
    }
    static size_t blockRows(int block) { return size_t(1) << (block + FirstBlockBits); }

    Row& at(qint32 position) const {
        const int block = blockOf(quint32(position));
        return m_blocks[size_t(block)]
                       [quint32(position) + (1u << FirstBlockBits) - blockRows(block)];
    }

    template <typename... Args>
    Row& appendRow(Args&&... args) {
        if (m_size == std::numeric_limits<qint32>::max())
            throw RunError(QStringLiteral("Overflow"));
        const int block = blockOf(quint32(m_size));
        if (!m_blocks[size_t(block)])
            m_blocks[size_t(block)] = static_cast<Row*>(
                ::operator new(blockRows(block) * sizeof(Row), std::align_val_t(alignof(Row))));
        Row* row = &at(m_size);
        ::new (static_cast<void*>(row)) Row(std::forward<Args>(args)...);
        ++m_size;
        return *row;
    }

    void release() noexcept {
        for (qint32 position = m_size - 1; position >= 0; --position)
            std::destroy_at(&at(position));
        for (int block = 0; block < MaxBlocks; ++block)
            if (m_blocks[size_t(block)])
                ::operator delete(m_blocks[size_t(block)], std::align_val_t(alignof(Row)));
        m_blocks = {};
        m_size = 0;
    }

    void check(qint32 position) const {
        if (!contains(position))
            throw RunError(QStringLiteral("Subscript out of range"));
    }

    std::array<Row*, MaxBlocks> m_blocks{};
    qint32 m_size = 0;  // rows held, the empty row at position 0 included
};

}  // namespace qm
