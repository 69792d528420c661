#include "Messages.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

namespace snurk::test {

void deliverPostedMessages()
{
    // messages are delivered in order: once this one arrives, the earlier ones have
    bool delivered = false;
    juce::MessageManager::callAsync([&delivered] { delivered = true; });
    const auto deadline = juce::Time::getMillisecondCounter() + 5000;
    while (!delivered && juce::Time::getMillisecondCounter() < deadline)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
    ASSERT_TRUE(delivered) << "the message queue did not run";
}

} // namespace snurk::test
