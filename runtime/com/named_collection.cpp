#include "runtime/com/named_collection.h"

#include <new>
#include <string>
#include <vector>

#include "platform/base/wide_string.h"
#include "runtime/com/com_object.h"
#include "runtime/com/unk_enum.h"

namespace {

struct Node {
    Node* next;
    Node* previous;
    IUnknown* item;
    IShString* name;  // null for an item added by number
    uint32_t key;
};

// What a lookup matches: a name text, or a number (which only unnamed nodes carry).
struct Key {
    const WCHAR* name;
    uint32_t number;
};

const WCHAR* textOf(IShString* name)
{
    const WCHAR* text = nullptr;
    name->GetText(&text);
    return text != nullptr ? text : u"";
}

constexpr uint32_t kDefaultSize = 101;

class ShNamedCollection final : public ComObject<ShNamedCollection, IShNumberedItems, IShNamedItems> {
public:
    ShNamedCollection(Node** buckets, uint32_t bucketCount, uint32_t options)
        : m_buckets(buckets), m_bucketCount(bucketCount), m_options(options),
          m_caseSensitive((options & SH_COLLECTION_NOCASE) == 0)
    {
    }

    static HRESULT create(uint32_t bucketCount, uint32_t options, ShNamedCollection** out)
    {
        auto* buckets = new (std::nothrow) Node*[bucketCount]();
        if (buckets == nullptr)
            return E_OUTOFMEMORY;
        auto* collection = new (std::nothrow) ShNamedCollection(buckets, bucketCount, options);
        if (collection == nullptr) {
            delete[] buckets;
            return E_OUTOFMEMORY;
        }
        *out = collection;
        return S_OK;
    }

    // The bucket count for a collection made for size entries; at least one
    // bucket, so that an empty size still gives a working table.
    static HRESULT bucketsFor(uint32_t size, uint32_t* count)
    {
        const double buckets = static_cast<double>(size) * 1.2;
        if (buckets >= static_cast<double>(UINT32_MAX))
            return E_OUTOFMEMORY;
        *count = static_cast<uint32_t>(buckets);
        if (*count == 0)
            *count = 1;
        return S_OK;
    }

    void* interfaceFor(REFIID riid)
    {
        if (riid == IID_IUnknown || riid == IID_IShNamedItems)
            return static_cast<IShNamedItems*>(this);
        if (riid == IID_IShNumberedItems)
            return static_cast<IShNumberedItems*>(this);
        return nullptr;
    }

    // By number.
    HRESULT AddByNumber(uint32_t key, IUnknown* item) override { return add(nullptr, key, item); }
    HRESULT RemoveByNumber(uint32_t key, IUnknown* item) override { return removeFirst({nullptr, key}, item); }
    HRESULT RemoveAllByNumber(uint32_t key) override { return removeAll({nullptr, key}); }
    HRESULT GetByNumber(uint32_t key, IUnknown** item) override { return getFirst({nullptr, key}, item); }
    HRESULT GetAllByNumber(uint32_t key, IEnumUnknown** out) override { return getAll({nullptr, key}, out); }

    // By name.
    HRESULT AddByName(IShString* name, IUnknown* item) override
    {
        return name != nullptr ? add(name, 0, item) : E_INVALIDARG;
    }
    HRESULT RemoveByName(IShString* name, IUnknown* item) override
    {
        return name != nullptr ? removeFirst({textOf(name), 0}, item) : E_INVALIDARG;
    }
    HRESULT RemoveAllByName(IShString* name) override
    {
        return name != nullptr ? removeAll({textOf(name), 0}) : E_INVALIDARG;
    }
    HRESULT GetByText(const WCHAR* name, IUnknown** item) override
    {
        return name != nullptr ? getFirst({name, 0}, item) : E_INVALIDARG;
    }
    HRESULT GetAllByText(const WCHAR* name, IEnumUnknown** out) override
    {
        return name != nullptr ? getAll({name, 0}, out) : E_INVALIDARG;
    }
    HRESULT GetByName(IShString* name, IUnknown** item) override
    {
        return name != nullptr ? getFirst({textOf(name), 0}, item) : E_INVALIDARG;
    }
    HRESULT GetAllByName(IShString* name, IEnumUnknown** out) override
    {
        return name != nullptr ? getAll({textOf(name), 0}, out) : E_INVALIDARG;
    }

    // Shared by both interfaces.
    HRESULT GetKeys(IEnumUnknown** out) override
    {
        if (out == nullptr)
            return E_INVALIDARG;
        std::vector<IUnknown*> keys;
        HRESULT hr = S_OK;
        try {
            keys.reserve(m_count);
            for (uint32_t b = 0; b < m_bucketCount && SUCCEEDED(hr); ++b) {
                for (Node* node = m_buckets[b]; node != nullptr && SUCCEEDED(hr); node = node->next) {
                    IShString* key = node->name;
                    if (key != nullptr)
                        key->AddRef();
                    else
                        hr = shStringCreate(decimal(node->key).c_str(), &key);
                    if (SUCCEEDED(hr))
                        keys.push_back(key);
                }
            }
        } catch (const std::bad_alloc&) {
            hr = E_OUTOFMEMORY;
        }
        if (SUCCEEDED(hr))
            hr = shCreateUnkEnum(keys.data(), static_cast<uint32_t>(keys.size()), 0, out);
        for (IUnknown* key : keys)
            key->Release();
        return hr;
    }

    HRESULT GetItems(IEnumUnknown** out) override
    {
        return shEnumerateItems(
            m_count,
            [this](auto add) {
                for (uint32_t b = 0; b < m_bucketCount; ++b)
                    for (Node* node = m_buckets[b]; node != nullptr; node = node->next)
                        add(node->item);
            },
            out);
    }

    HRESULT GetCount(uint32_t* count) override { return comAnswer(count, m_count); }
    HRESULT IsEmpty(int32_t* empty) override { return comAnswer(empty, m_count == 0 ? 1 : 0); }

    HRESULT RemoveAll() override
    {
        for (uint32_t b = 0; b < m_bucketCount; ++b)
            while (m_buckets[b] != nullptr)
                unlink(b, m_buckets[b]);
        return S_OK;
    }

    HRESULT Clone(IShNumberedItems** out) override { return cloneAs(out); }
    HRESULT Clone(IShNamedItems** out) override { return cloneAs(out); }

    HRESULT HasOption(uint32_t bits) override { return (m_options & bits) != 0 ? S_OK : E_FAIL; }

private:
    friend ComObject;
    ~ShNamedCollection()
    {
        RemoveAll();
        delete[] m_buckets;
    }

    static std::u16string decimal(uint32_t value)
    {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    }

    WCHAR fold(WCHAR c) const { return m_caseSensitive ? c : CharLowerW(c); }

    // Names hash by the sum of at most ten characters from the middle on.
    uint32_t bucketOf(const Key& key) const
    {
        if (key.name == nullptr)
            return key.number % m_bucketCount;
        const size_t length = std::char_traits<WCHAR>::length(key.name);
        const size_t start = length / 2;
        const size_t n = start <= 10 ? length - start : 10;
        uint32_t sum = 0;
        for (size_t i = start; i < start + n; ++i)
            sum += fold(key.name[i]);
        return sum % m_bucketCount;
    }

    bool matches(const Node* node, const Key& key) const
    {
        if (key.name == nullptr)
            return node->name == nullptr && node->key == key.number;
        if (node->name == nullptr)
            return false;
        const WCHAR* a = textOf(node->name);
        const WCHAR* b = key.name;
        for (;; ++a, ++b) {
            if (fold(*a) != fold(*b))
                return false;
            if (*a == 0)
                return true;
        }
    }

    HRESULT add(IShString* name, uint32_t number, IUnknown* item)
    {
        if (item == nullptr)
            return E_INVALIDARG;
        auto* node = new (std::nothrow) Node{nullptr, nullptr, item, name, number};
        if (node == nullptr)
            return E_OUTOFMEMORY;
        item->AddRef();
        if (name != nullptr)
            name->AddRef();
        Node** slot = &m_buckets[bucketOf({name != nullptr ? textOf(name) : nullptr, number})];
        while (*slot != nullptr) {
            node->previous = *slot;
            slot = &(*slot)->next;
        }
        *slot = node;
        ++m_count;
        return S_OK;
    }

    // Unlinks the node from bucket b and releases its item and name.
    void unlink(uint32_t b, Node* node)
    {
        (node->previous != nullptr ? node->previous->next : m_buckets[b]) = node->next;
        if (node->next != nullptr)
            node->next->previous = node->previous;
        node->item->Release();
        if (node->name != nullptr)
            node->name->Release();
        delete node;
        --m_count;
    }

    HRESULT removeFirst(const Key& key, IUnknown* item)
    {
        const uint32_t b = bucketOf(key);
        for (Node* node = m_buckets[b]; node != nullptr; node = node->next) {
            if (node->item == item && matches(node, key)) {
                unlink(b, node);
                return S_OK;
            }
        }
        return E_FAIL;
    }

    HRESULT removeAll(const Key& key)
    {
        const uint32_t b = bucketOf(key);
        bool removed = false;
        for (Node* node = m_buckets[b]; node != nullptr;) {
            Node* next = node->next;
            if (matches(node, key)) {
                unlink(b, node);
                removed = true;
            }
            node = next;
        }
        return removed ? S_OK : E_FAIL;
    }

    HRESULT getFirst(const Key& key, IUnknown** item)
    {
        if (item == nullptr)
            return E_INVALIDARG;
        for (Node* node = m_buckets[bucketOf(key)]; node != nullptr; node = node->next) {
            if (matches(node, key)) {
                node->item->AddRef();
                *item = node->item;
                return S_OK;
            }
        }
        return E_FAIL;
    }

    HRESULT getAll(const Key& key, IEnumUnknown** out)
    {
        if (out == nullptr)
            return E_INVALIDARG;
        Node* first = m_buckets[bucketOf(key)];
        if (first == nullptr)
            return E_FAIL;
        uint32_t inBucket = 0;  // room for every match
        for (Node* node = first; node != nullptr; node = node->next)
            ++inBucket;
        return shEnumerateItems(
            inBucket,
            [&](auto add) {
                for (Node* node = first; node != nullptr; node = node->next)
                    if (matches(node, key))
                        add(node->item);
            },
            out);
    }

    template <class Interface>
    HRESULT cloneAs(Interface** out)
    {
        if (out == nullptr)
            return E_INVALIDARG;
        ShNamedCollection* clone = nullptr;
        HRESULT hr = create(m_bucketCount, m_options, &clone);
        if (FAILED(hr))
            return hr;
        for (uint32_t b = 0; b < m_bucketCount && SUCCEEDED(hr); ++b)
            for (Node* node = m_buckets[b]; node != nullptr && SUCCEEDED(hr); node = node->next)
                hr = node->name != nullptr ? clone->AddByName(node->name, node->item)
                                           : clone->AddByNumber(node->key, node->item);
        if (FAILED(hr)) {
            clone->Release();
            return hr;
        }
        *out = clone;
        return S_OK;
    }

    Node** m_buckets;
    uint32_t m_bucketCount;
    uint32_t m_options;
    uint32_t m_count = 0;
    bool m_caseSensitive;
};

// A new collection for size entries, handed out through one of its interfaces.
template <class Interface>
HRESULT createAs(uint32_t size, uint32_t options, Interface** out)
{
    if (out == nullptr)
        return E_INVALIDARG;
    uint32_t buckets = 0;
    HRESULT hr = ShNamedCollection::bucketsFor(size, &buckets);
    ShNamedCollection* collection = nullptr;
    if (SUCCEEDED(hr))
        hr = ShNamedCollection::create(buckets, options, &collection);
    if (SUCCEEDED(hr))
        *out = collection;
    return hr;
}

}  // namespace

HRESULT shCreateNamedCollectionEx(uint32_t size, uint32_t options, IShNamedItems** out)
{
    return createAs(size, options, out);
}

HRESULT shCreateNamedCollectionSized(uint32_t size, IShNamedItems** out) { return createAs(size, 0, out); }

HRESULT shCreateNamedCollection(IShNamedItems** out) { return createAs(kDefaultSize, 0, out); }

HRESULT shCreateNumberedCollectionEx(uint32_t size, uint32_t options, IShNumberedItems** out)
{
    return createAs(size, options, out);
}

HRESULT shCreateNumberedCollectionSized(uint32_t size, IShNumberedItems** out) { return createAs(size, 0, out); }

HRESULT shCreateNumberedCollection(IShNumberedItems** out) { return createAs(kDefaultSize, 0, out); }
