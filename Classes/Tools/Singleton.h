#pragma once

// Base of the game's managers: `class GameManager : public Singleton<GameManager>`.
// The instance is built on the first getInstance() (thread-safe function-local static) and
// destroyed at process exit.
template <typename T>
class Singleton {
public:
    static T* getInstance()
    {
        static T instance;
        return &instance;
    }

    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

protected:
    Singleton() = default;
    virtual ~Singleton() = default;
};
