// The screens' side of the data modules' notices: the confirm dialog, the
// busy overlay, the timed alert and the app-wide events, put in place at
// static initialisation.

#include "scripts/logic/noticePort.hpp"
#include "scripts/ui/component/notices.hpp"
#include "scripts/ui/shared/alert.hpp"
#include "scripts/ui/shared/createConfirm.hpp"
#include "scripts/ui/shared/eventCollection.hpp"
#include "scripts/ui/shared/tipbox.hpp"

namespace velmora {

namespace {

using noticePort::Count;

class ScreenNotices : public noticePort::Port {
public:
    // The Dialog enumerator's numeric value is passed on as the mode, so the enumerators must stay
    // equal to createConfirm's mode numbers. onConfirm takes no argument, so Callback wraps it and
    // drops the uuid that modes 2 and 3 hand over; an empty function leaves the Callback empty,
    // and confirming then calls nothing.
    void confirm(engine::Agent::Ptr agent, noticePort::Dialog dialog, const engine::Value& content,
                 std::function<void()> onConfirm) override {
        createConfirm::create(std::move(agent), std::move(onConfirm), content, static_cast<int>(dialog));
    }
    void busy() override { tipbox::tip(); }
    void idle() override { tipbox::removetip(); }
    void alert(const std::string& text) override { alert::msg(text, nullptr, 0, 2, 0); }
    void count(Count which, int value) override { event(which).fire(value); }
    void cardsSold() override { eventCollection::evSellCards()(); }
    void notices(std::vector<std::string>& list) override { eventCollection::evBigEventShow().fire(list); }
    bool noticeOnShow() override { return bigEventShow::running(); }

private:
    // CardsLeft breaks out of the switch and shares the return at the end, which also serves a
    // value outside the enumerators; that way each path yields a valid reference to fire on.
    static eventCollection::CountEvent& event(Count which) {
        switch (which) {
            case Count::FriendRequests: return eventCollection::evUpdateFriend();
            case Count::UnreadMail: return eventCollection::evUpdataMail();
            case Count::EnergyGifts: return eventCollection::evUpdateGiveEnergy();
            case Count::NewCards: return eventCollection::evUpdateBook();
            case Count::QuestAwards: return eventCollection::evdailyQuestAward();
            case Count::CardsLeft: break;
        }
        return eventCollection::evCardsUpdata();
    }
};

// The bool is only a vehicle: initialising it runs the lambda, which installs the port without a
// call from elsewhere.
const bool installed = [] {
    noticePort::install(std::make_shared<ScreenNotices>());
    return true;
}();

}  // namespace

}  // namespace velmora
