/*
 * Maps each message-box button set to the answers its buttons give, in the order the buttons are
 * shown.
 */
#include "components/user_dialogs.h"

namespace vandrelo {

QList<MessageAnswer> answersOf(MessageButtons buttons) {
    using A = MessageAnswer;
    switch (buttons) {
        case MessageButtons::Ok:
            return {A::Ok};
        case MessageButtons::OkCancel:
            return {A::Ok, A::Cancel};
        case MessageButtons::AbortRetryIgnore:
            return {A::Abort, A::Retry, A::Ignore};
        case MessageButtons::YesNoCancel:
            return {A::Yes, A::No, A::Cancel};
        case MessageButtons::YesNo:
            return {A::Yes, A::No};
        case MessageButtons::RetryCancel:
            return {A::Retry, A::Cancel};
    }
    // Reached only for a value outside the enumeration; such a set is treated as a lone Ok.
    return {A::Ok};
}

}  // namespace vandrelo
