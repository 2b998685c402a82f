// Writes a zip archive in memory with every entry stored (not compressed): bundles hold
// already-compressed clips and small JSON files, and stored entries keep reads cheap.
// The output depends only on the entries and their order (every time stamp is
// 1980-01-01 00:00), so a rebuild of unchanged content gives the same bytes.
// Header-only so that tests can make bundles with the same writer the build uses.
#pragma once

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace lh::bundle {

class ZipWriter {
public:
    // Adds an entry. False (and nothing added) for an empty or duplicate name, a name of
    // 64 KiB or more, data of 4 GiB or more, or past 65534 entries: the limits of a zip
    // archive without its 64-bit extension.
    bool Add(const std::string& name, const std::vector<uint8_t>& data) {
        if (name.empty() || name.size() >= 0xFFFF || data.size() >= 0xFFFFFFFFull || m_Entries.size() >= 0xFFFE)
            return false;
        if (!m_Names.insert(name).second) return false;
        Entry e{name, Crc32(data.data(), data.size()), static_cast<uint32_t>(data.size()),
                static_cast<uint32_t>(m_Data.size())};
        // Local file header.
        Put32(m_Data, 0x04034b50);
        PutCommon(m_Data, e);
        m_Data.insert(m_Data.end(), name.begin(), name.end());
        m_Data.insert(m_Data.end(), data.begin(), data.end());
        m_Entries.push_back(std::move(e));
        return true;
    }

    bool Add(const std::string& name, const std::string& text) {
        return Add(name, std::vector<uint8_t>(text.begin(), text.end()));
    }

    size_t EntryCount() const { return m_Entries.size(); }

    // The whole archive: the entries so far, their central directory and its end record.
    std::vector<uint8_t> Finish() const {
        std::vector<uint8_t> out = m_Data;
        uint32_t directoryStart = static_cast<uint32_t>(out.size());
        for (const Entry& e : m_Entries) {
            Put32(out, 0x02014b50);
            Put16(out, 20);  // made by: version 2.0
            PutCommon(out, e);
            Put16(out, 0);  // comment length
            Put16(out, 0);  // disk number
            Put16(out, 0);  // internal attributes
            Put32(out, 0);  // external attributes
            Put32(out, e.offset);
            out.insert(out.end(), e.name.begin(), e.name.end());
        }
        uint32_t directorySize = static_cast<uint32_t>(out.size()) - directoryStart;
        Put32(out, 0x06054b50);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, static_cast<uint16_t>(m_Entries.size()));
        Put16(out, static_cast<uint16_t>(m_Entries.size()));
        Put32(out, directorySize);
        Put32(out, directoryStart);
        Put16(out, 0);  // comment length
        return out;
    }

    // CRC-32 as zip uses it (polynomial 0xEDB88320, reflected).
    static uint32_t Crc32(const uint8_t* data, size_t size) {
        static const std::array<uint32_t, 256> table = [] {
            std::array<uint32_t, 256> t{};
            for (uint32_t i = 0; i < 256; ++i) {
                uint32_t c = i;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
            return t;
        }();
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
        return crc ^ 0xFFFFFFFFu;
    }

private:
    struct Entry {
        std::string name;
        uint32_t crc, size, offset;
    };

    static void Put16(std::vector<uint8_t>& out, uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void Put32(std::vector<uint8_t>& out, uint32_t v) {
        Put16(out, static_cast<uint16_t>(v));
        Put16(out, static_cast<uint16_t>(v >> 16));
    }
    // The fields local and central headers share, from "version needed" to "extra length".
    static void PutCommon(std::vector<uint8_t>& out, const Entry& e) {
        Put16(out, 20);  // version needed: 2.0
        Put16(out, 0x0800);  // names are UTF-8
        Put16(out, 0);  // method: stored
        Put16(out, 0);  // time 00:00:00
        Put16(out, 0x21);  // date 1980-01-01
        Put32(out, e.crc);
        Put32(out, e.size);  // compressed size
        Put32(out, e.size);
        Put16(out, static_cast<uint16_t>(e.name.size()));
        Put16(out, 0);  // extra length
    }

    std::vector<uint8_t> m_Data;
    std::vector<Entry> m_Entries;
    std::set<std::string> m_Names;
};

}  // namespace lh::bundle
