#pragma once
// One home for the game's process-wide singletons.
//
// A class reachable from everywhere offers `static T& Shared()` and implements it as
// `return Singletons::Get<T>();`. The instance is made on first use and lives until
// Singletons::ResetAll(), which tests call between cases so that no state leaks from one
// test into the next. Scene singletons (a component that registers itself when it wakes)
// use SceneSingleton<T> instead: it holds a pointer that the component sets and clears.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ts {

class Singletons {
public:
    template <class T>
    static T& Get() {
        static T* cached = nullptr;  // fast path; invalidated by ResetAll through the epoch
        static unsigned cachedEpoch = 0;
        if (cached && cachedEpoch == epoch()) return *cached;
        // The instance is found by the address of `cached`, which each T has once in the program. Not
        // by typeid: two files may each have a type of the same name in an unnamed namespace, and
        // with clang their type_info compare equal, which handed one file the other's object.
        const void* key = &cached;
        for (auto& e : entries()) {
            if (e.key == key) {
                cached = static_cast<T*>(e.object.get());
                cachedEpoch = epoch();
                return *cached;
            }
        }
        auto owned = std::shared_ptr<void>(new T(), [](void* p) { delete static_cast<T*>(p); });
        cached = static_cast<T*>(owned.get());
        cachedEpoch = epoch();
        entries().push_back({key, std::move(owned)});
        return *cached;
    }

    // Destroys every instance, newest first, and forgets every scene singleton.
    static void ResetAll() {
        auto& list = entries();
        while (!list.empty()) list.pop_back();
        for (auto& clear : sceneClearers()) clear();
        ++epoch();
    }

    static void AddSceneClearer(std::function<void()> clear) { sceneClearers().push_back(std::move(clear)); }

private:
    struct Entry {
        const void* key;  // the address of Get<T>'s `cached`
        std::shared_ptr<void> object;
    };
    static std::vector<Entry>& entries() {
        static std::vector<Entry> list;
        return list;
    }
    static std::vector<std::function<void()>>& sceneClearers() {
        static std::vector<std::function<void()>> list;
        return list;
    }
    static unsigned& epoch() {
        static unsigned value = 1;
        return value;
    }
};

// The pointer behind a scene singleton's Shared(): set when the component wakes, cleared when it is
// destroyed, and cleared by Singletons::ResetAll.
template <class T>
class SceneSingleton {
public:
    static T* Get() { return instance(); }
    static void Set(T* value) {
        static bool registered = false;
        if (!registered) {
            registered = true;
            Singletons::AddSceneClearer([] { instance() = nullptr; });
        }
        instance() = value;
    }
    static void Clear(T* value) {
        if (instance() == value) instance() = nullptr;
    }

private:
    static T*& instance() {
        static T* value = nullptr;
        return value;
    }
};

}  // namespace ts
