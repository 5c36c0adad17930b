#pragma once
// The outcome of asking for permission to post notifications; onboarding keeps it.
#include <array>

enum class NotificationAnswer { notAsked, allowed, denied };
inline constexpr std::array<NotificationAnswer, 3> kAllNotificationAnswers{
    NotificationAnswer::notAsked, NotificationAnswer::allowed, NotificationAnswer::denied};
