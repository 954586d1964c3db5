#pragma once
#include <memory>
#include <utility>

namespace testsupport {

// Installs a replacement of one of the sdk's shared services (any class with the static
// setShared(unique_ptr) that hands back the one it replaced) while it lives; the service it found is back
// when it goes. get() is the replacement, owned by the service slot.
template <class Service, class Replacement = Service>
class StandIn {
public:
    template <class... Args>
    explicit StandIn(Args&&... args)
    {
        auto replacement = std::make_unique<Replacement>(std::forward<Args>(args)...);
        m_installed = replacement.get();
        m_previous = Service::setShared(std::move(replacement));
    }
    ~StandIn()
    {
        if (m_previous)
            Service::setShared(std::move(m_previous));
    }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    Replacement* get() const { return m_installed; }
    Replacement* operator->() const { return m_installed; }

private:
    Replacement* m_installed = nullptr;
    std::unique_ptr<Service> m_previous;
};

} // namespace testsupport
