/*
 * Serves the wallet and account methods of the local API, and keeps their state as rows of the
 * world's store. install() registers one handler per method with the World; most are wrapped so
 * that they first resolve the caller's user_token into a user. Recharge orders live in m_orders,
 * with m_prepay mapping WeChat Pay prepay ids to order ids and m_unpaidSince indexing order
 * creation times so that expireOrders() can drop stale unpaid ones. A provider's notice or a store
 * receipt goes through credit() or checkReceipt(), which credit coins, add a pay record and queue
 * recharged() until after the commit. saveTo, rowData and loadRow translate orders, credited
 * transactions, the record-id counter and RecordBook rows to and from store rows.
 */
#include "devserver/http/WalletDesk.h"

#include "devserver/http/CallParams.h"
#include "devserver/http/ObjectStore.h"
#include "devserver/http/ProfileFields.h"
#include "devserver/http/StoreReceipt.h"
#include "sdk/AlipayApp.h"
#include "sdk/RsaSigner.h"
#include "sdk/WeChatApp.h"

#include "kit/Settings.h"

#include <QDateTime>
#include <QSet>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace devserver {

namespace WalletDeskDetail {

// A shorthand for the static CallParams::text reader, so the handlers can write D::text(params,
// key).
constexpr auto text = &CallParams::text;

// Fills `bytes` random bytes from the system generator and returns them as lowercase hex, so the
// text is twice as long: 6 bytes give 12 characters.
QString randomHex(int bytes)
{
    QByteArray raw(bytes, Qt::Uninitialized);
    for (char& c : raw)
        c = char(QRandomGenerator::system()->bounded(256));
    return QString::fromLatin1(raw.toHex());
}

// The wall-clock time as decimal text, used in ids and record times; it ignores the test clock
// that WalletDesk::now() honours.
QString now()
{
    return QString::number(QDateTime::currentSecsSinceEpoch());
}

// Compact JSON bytes, the form every order and meta row is stored in.
QByteArray json(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Gold and the creation time are written as text; loadRow reads them back with toLongLong.
QJsonObject orderRow(const WalletDesk::Order& o)
{
    return QJsonObject{{"prepayId", o.prepayId}, {"userId", o.userId}, {"itemId", o.itemId},
                       {"payType", o.payType}, {"money", o.money}, {"gold", QString::number(o.gold)},
                       {"paid", o.paid}, {"created", QString::number(o.created)}};
}

} // namespace WalletDeskDetail

// Every API handler is registered here, so the World routes the methods to this object from its
// construction on.
WalletDesk::WalletDesk(World* world) : QObject(world), m_world(world), m_records(world)
{
    install();
}

// Resolves the call's user_token; `refusal` is written only when no user matches, and then holds a
// 401 reply.
World::User* WalletDesk::session(const World::Call& call, World::Reply& refusal)
{
    World::User* user = m_world->userOfToken(WalletDeskDetail::text(call.params, QStringLiteral("user_token")));
    if (!user)
        refusal = World::error(401, QStringLiteral("已退出或在另外的设备登录，需要重新登录"));
    return user;
}

// Scans the configured item_list linearly and returns the first package whose id matches, or an
// empty object, which callers treat as an unknown package.
QJsonObject WalletDesk::item(const QString& itemId) const
{
    for (const QJsonValue& v : m_world->configJson().value(QStringLiteral("item_list")).toArray())
        if (v.toObject().value(QStringLiteral("id")).toString() == itemId)
            return v.toObject();
    return {};
}

// Callers must check hasRecordIdsLeft() first. Taking an id advances the counter, so the meta row
// is marked changed before the record is stored under that id.
QJsonObject WalletDesk::addRecord(List list, const QString& userId, const QString& makerId, QJsonObject record)
{
    m_world->change(WorldStore::rowName("meta", "wallet"));
    const qint64 id = m_recordIds.take();
    record.insert(QStringLiteral("id"), QString::number(id));
    m_records.add(list, userId, makerId, id, record);
    return record;
}

World::Reply WalletDesk::noRecordIdLeft()
{
    return World::error(507, kNoRecordIdLeftMessage);
}

// Pages backwards 1000 at a time, each page starting below the last id of the one before (0 asks
// for the newest). It stops at the first empty page; a failed read counts as empty, so the list
// may then end early.
QJsonArray WalletDesk::recordsOf(List list, const QString& userId) const
{
    QJsonArray all;
    for (qint64 before = 0;;) {
        const QJsonArray page = m_records.page(list, userId, before, 1000).value_or(QJsonArray());
        for (const QJsonValue& v : page)
            all.append(v);
        if (page.isEmpty())
            return all;
        before = page.last().toObject().value(QStringLiteral("id")).toString().toLongLong();
    }
}

// The record's time and pay_time are the same moment, and the status is always "1".
QJsonObject WalletDesk::addPayRecord(const QString& userId, const QString& type, const QString& money, qint64 gold,
                                     const QString& orderId)
{
    const QString time = WalletDeskDetail::now();
    return addRecord(List::Pay, userId, userId,
                     {{"type", type}, {"money", money}, {"point", QString::number(gold)}, {"time", time},
                      {"pay_time", time}, {"status", "1"}, {"order_id", orderId}});
}

// Withdrawals are recorded with type "1", and with point and pay_time left empty.
QJsonObject WalletDesk::addCashRecord(const QString& userId, const QString& money, int status)
{
    return addRecord(List::Cash, userId, userId,
                     {{"type", "1"}, {"money", money}, {"point", ""}, {"time", WalletDeskDetail::now()},
                      {"pay_time", ""}, {"status", QString::number(status)}});
}

// An unknown gift id still records the gift, with an empty name and icon.
QJsonObject WalletDesk::addGiftRecord(const QString& userId, const World::User& other, const QString& senderId,
                                      int giftId, qint64 points)
{
    const World::Gift* gift = m_world->gift(giftId);
    const QString name = gift ? gift->name : QString();
    const QString icon = gift ? gift->icon : QString();
    return addRecord(List::Gift, userId, senderId,
                     {{"gift_id", QString::number(giftId)}, {"dec_points", QString::number(points)},
                      {"time", WalletDeskDetail::now()}, {"name", name}, {"icon", icon},
                      {"points", QString::number(points)}, {"member_id", other.id}, {"member_nick", other.nickname},
                      {"member_avstar", other.avatar}, {"member_gender", other.gender}});
}

// Example: held ids reaching 2500, highestStored 2400 and a next id of 1000 make highest 2500, so
// the counter is raised above it and the meta row is marked changed. With a next id already at
// 2600, nothing changes and -1 is returned.
qint64 WalletDesk::keepRecordIdsAbove(qint64 highestStored)
{
    const qint64 highest = qMax(highestStored, m_records.highestHeldId());
    if (m_recordIds.next() > highest)
        return -1;
    m_world->change(WorldStore::rowName("meta", "wallet"));
    return m_recordIds.keepAbove(highest);
}

// Claims the single meta row "wallet", every order and transaction row, and whatever RecordBook
// claims.
bool WalletDesk::ownsKind(QStringView kind, const QString& id)
{
    return (kind == u"meta" && id == u"wallet") || kind == u"order" || kind == u"transaction"
           || RecordBook::ownsKind(kind, id);
}

// rowData for the meta kind always returns a value, so dereferencing it here is sound.
void WalletDesk::saveTo(WorldStore::Rows& rows) const
{
    namespace D = WalletDeskDetail;
    rows.insert(WorldStore::rowName("meta", "wallet"), *rowData(u"meta", QStringLiteral("wallet")));
    for (const Order& o : m_orders)
        rows.insert(WorldStore::rowName("order", o.id), D::json(D::orderRow(o)));
    m_records.saveTo(rows);
    for (const QString& transaction : m_transactions)
        rows.insert(WorldStore::rowName("transaction", transaction), QByteArray("1"));
}

// A nullopt result means that the row does not exist (an order or transaction not held); a
// transaction's row content is just "1".
std::optional<QByteArray> WalletDesk::rowData(QStringView kind, const QString& id) const
{
    namespace D = WalletDeskDetail;
    if (kind == u"meta")
        return D::json(QJsonObject{{"nextRecordId", m_recordIds.next()}});
    if (kind == u"order") {
        const auto it = m_orders.constFind(id);
        return it == m_orders.cend() ? std::nullopt : std::optional(D::json(D::orderRow(*it)));
    }
    if (kind == u"transaction")
        return m_transactions.contains(id) ? std::optional(QByteArray("1")) : std::nullopt;
    return m_records.rowData(kind, id);
}

// Replaces the in-memory state of one row by its stored content; nullopt data means that the row
// was removed.
void WalletDesk::loadRow(QStringView kind, const QString& id, const std::optional<QByteArray>& data)
{
    namespace D = WalletDeskDetail;
    const QJsonDocument doc = QJsonDocument::fromJson(data.value_or(QByteArray()));
    if (kind == u"meta") {
        // A meta row without nextRecordId keeps the counter's current value.
        m_recordIds.setNext(doc.object().value("nextRecordId").toInteger(m_recordIds.next()));
    } else if (kind == u"order") {
        // The old order is dropped first, so a reload replaces it, along with its prepay mapping,
        // instead of duplicating it.
        dropOrder(id);
        if (!data)
            return;
        const QJsonObject o = doc.object();
        Order order{id, o.value("prepayId").toString(), o.value("userId").toString(), o.value("itemId").toString(),
                    o.value("payType").toString(), o.value("money").toString(),
                    o.value("gold").toString().toLongLong(), o.value("paid").toBool(),
                    // An order stored without its time has its whole time to be paid from now.
                    o.contains("created") ? o.value("created").toString().toLongLong() : now()};
        // Loading may add a second m_unpaidSince entry for an order already indexed; expireOrders
        // re-checks each order's own time and state, so a stale entry does no harm.
        if (!order.prepayId.isEmpty())
            m_prepay.insert(order.prepayId, order.id);
        if (!order.paid)
            m_unpaidSince.insert(order.created, order.id);
        m_orders.insert(order.id, order);
    } else if (kind == u"transaction") {
        if (data)
            m_transactions.insert(id);
        else
            m_transactions.remove(id);
    } else {
        m_records.loadRow(kind, id, data);
    }
}

// Empties orders, records and transactions, but leaves the id counter, withdrawal fingerprints and
// phone proofs as they are.
void WalletDesk::clear()
{
    m_orders.clear();
    m_prepay.clear();
    m_unpaidSince.clear();
    m_records.clear();
    m_transactions.clear();
}

// Uses the clock set by setClock() when one is set, else system seconds; order times and phone
// proofs use it.
qint64 WalletDesk::now() const
{
    return m_clock ? m_clock() : QDateTime::currentSecsSinceEpoch();
}

// Expires old orders first, so the map does not keep stale unpaid ones. The creation time is
// always stamped here, overriding the caller's value. The returned reference stays valid only
// until m_orders changes again.
WalletDesk::Order& WalletDesk::addOrder(Order order)
{
    expireOrders();
    m_world->change(WorldStore::rowName("order", order.id));
    order.created = now();
    if (!order.prepayId.isEmpty())
        m_prepay.insert(order.prepayId, order.id);
    m_unpaidSince.insert(order.created, order.id);
    return *m_orders.insert(order.id, order);
}

// The prepay mapping is removed only while it still points at this order, so a prepay id reused by
// a newer order keeps its mapping. m_unpaidSince is left alone; expireOrders skips entries whose
// order is gone.
void WalletDesk::dropOrder(const QString& orderId)
{
    const auto it = m_orders.find(orderId);
    if (it == m_orders.end())
        return;
    if (m_prepay.value(it->prepayId) == orderId)
        m_prepay.remove(it->prepayId);
    m_orders.erase(it);
}

// Example: with kUnpaidOrderSeconds 7200 and now() at 10000, oldest is 2800. An unpaid order
// created at 2000 is dropped and its row marked changed, while one created at 2800 stays.
void WalletDesk::expireOrders()
{
    const qint64 oldest = now() - kUnpaidOrderSeconds;
    // The times of orders paid or gone since are passed over.
    while (!m_unpaidSince.isEmpty() && m_unpaidSince.firstKey() < oldest) {
        // Each entry is popped before its order is checked, so entries of paid, dropped or
        // reloaded orders are consumed as well.
        const QString id = m_unpaidSince.first();
        m_unpaidSince.erase(m_unpaidSince.begin());
        const auto it = m_orders.constFind(id);
        // created >= oldest covers an entry left by an earlier load of an order that now carries a
        // newer time.
        if (it == m_orders.cend() || it->paid || it->created >= oldest)
            continue;
        m_world->change(WorldStore::rowName("order", id));
        dropOrder(id);
    }
}

// An empty id never matches. That covers unknown prepay ids too, since m_prepay.value() gives an
// empty string for them.
WalletDesk::Order* WalletDesk::liveOrder(const QString& orderId)
{
    expireOrders();
    const auto it = m_orders.find(orderId);
    return orderId.isEmpty() || it == m_orders.end() ? nullptr : &*it;
}

// Credits an order at most once: a second notice for a paid order returns an empty, successful
// reply without crediting again. The record-id check comes before any change, so a refusal leaves
// the order unpaid.
World::Reply WalletDesk::credit(Order& order)
{
    World::User* user = m_world->user(order.userId);
    if (!user)
        return World::error(404, QStringLiteral("用户不存在"));
    if (!order.paid) {
        if (!hasRecordIdsLeft(1))
            return noRecordIdLeft();
        m_world->change(WorldStore::rowName("order", order.id));
        order.paid = true;
        m_world->credit(order.userId, order.gold);
        // The pay record names the payment as the app knows it: the prepay id for WeChat Pay,
        // otherwise the order id.
        addPayRecord(order.userId, order.payType, order.money, order.gold,
                     order.prepayId.isEmpty() ? order.id : order.prepayId);
        // The balance is read from the user object after the credit call, and the signal waits
        // until the world has committed the change.
        m_world->afterCommit([this, userId = user->id, gold = user->gold] { Q_EMIT recharged(userId, gold); });
    }
    return World::Reply();
}

// A receipt that fails to parse, or whose signature does not match the configured key, is refused
// before anything is inspected.
World::Reply WalletDesk::checkReceipt(World::User& user, const QString& text)
{
    const std::optional<StoreReceipt> receipt = StoreReceipt::read(text);
    const QByteArray key = kit::Settings::shared().string(QStringLiteral("pay.store.receiptPublicKey")).toLatin1();
    if (!receipt || !receipt->isSignedBy(key))
        return World::error(400, QStringLiteral("收据无效"));
    // Packages are keyed by their ios_key; when two share one, the later entry in item_list wins.
    QHash<QString, QJsonObject> byProduct;
    for (const QJsonValue& v : m_world->configJson().value(QStringLiteral("item_list")).toArray())
        byProduct.insert(v.toObject().value(QStringLiteral("ios_key")).toString(), v.toObject());
    int creditedBefore = 0, othersOnly = 0;
    QList<std::pair<const StoreReceipt::Purchase*, QJsonObject>> toCredit;
    QSet<QString> inReceipt;
    // Each purchase is sorted into one of four cases: an unknown product (skipped, uncounted),
    // another account's purchase, a transaction already credited or repeated within this receipt,
    // or a new one to credit.
    for (const StoreReceipt::Purchase& purchase : receipt->purchases) {
        const QJsonObject package = byProduct.value(purchase.productId);
        if (package.isEmpty())
            continue;
        // The store signed the buyer into the entry: a purchase is credited to the account that bought it
        // (and a receipt of one device holds every account's purchases made on it).
        if (purchase.accountToken != user.id) {
            ++othersOnly;
            continue;
        }
        if (m_transactions.contains(purchase.transactionId) || inReceipt.contains(purchase.transactionId)) {
            ++creditedBefore;
            continue;
        }
        inReceipt.insert(purchase.transactionId);
        // The stored pointers point into receipt->purchases, which lives until the function
        // returns.
        toCredit.append({&purchase, package});
    }
    // All-or-nothing: the ids for every pending credit are checked before the first transaction is
    // marked, so a refusal credits none.
    if (!hasRecordIdsLeft(int(toCredit.size())))
        return noRecordIdLeft();
    const int credited = int(toCredit.size());
    for (const auto& [purchase, package] : std::as_const(toCredit)) {
        m_world->change(WorldStore::rowName("transaction", purchase->transactionId));
        m_transactions.insert(purchase->transactionId);
        const qint64 gold = package.value(QStringLiteral("gold")).toString().toLongLong();
        m_world->credit(user.id, gold);
        addPayRecord(user.id, QStringLiteral("apple"), package.value(QStringLiteral("money")).toString(), gold,
                     purchase->transactionId);
    }
    // A receipt whose purchases were all credited before is the same check again (its answer was lost):
    // answered as done, crediting nothing.
    if (credited == 0 && creditedBefore == 0)
        return othersOnly > 0 ? World::error(403, QStringLiteral("该购买不属于当前账号"))
                              : World::error(400, QStringLiteral("收据中没有可用的购买"));
    if (credited > 0)
        m_world->afterCommit([this, userId = user.id, gold = user.gold] { Q_EMIT recharged(userId, gold); });
    // member_gold is read after the credits, so it includes them.
    World::Reply reply;
    reply.value = QJsonObject{{"member_gold", QString::number(user.gold)}, {"credited", credited}};
    return reply;
}

void WalletDesk::install()
{
    namespace D = WalletDeskDetail;
    using Reply = World::Reply;
    using Call = World::Call;
    // A method of a signed-in user: refused with 401 without a live session token.
    auto signedIn = [this](std::function<Reply(const Call&, World::User*)> handler) {
        // The wrapped handler runs only with a resolved user; otherwise the 401 reply from
        // session() is returned unchanged.
        return [this, handler](const Call& c) {
            Reply refusal;
            World::User* me = session(c, refusal);
            return me ? handler(c, me) : refusal;
        };
    };
    // The success reply every handler shares, optionally carrying a value.
    auto ok = [](const QJsonValue& value = QJsonValue()) {
        Reply r;
        r.message = QStringLiteral("成功");
        r.value = value;
        return r;
    };

    m_world->setHandler("bind_mobilephone", signedIn([this, ok](const Call& c, World::User* me) {
        const QString phone = D::text(c.params, "mobilephone");
        // The checks run in order: phone format, then the SMS code for that phone and caller
        // address, then the caller having no bound phone, then the number being free.
        if (!World::isPhoneNumber(phone))
            return World::error(400, QStringLiteral("手机号格式不正确"));
        if (const std::optional<World::Reply> refusal = m_world->refuseSmsCode(phone, D::text(c.params, "sms_code"), c.address))
            return *refusal;
        if (!me->phone.isEmpty())
            return World::error(400, QStringLiteral("请先解绑当前手机"));
        if (m_world->userByPhone(phone))
            return World::error(400, QStringLiteral("该手机号已被绑定"));
        m_world->setPhone(*me, phone);
        return ok();
    }));

    m_world->setHandler("change_mobilephone", signedIn([this, ok](const Call& c, World::User* me) {
        const QString phone = D::text(c.params, "mobilephone");
        if (!World::isPhoneNumber(phone))
            return World::error(400, QStringLiteral("手机号格式不正确"));
        if (const std::optional<World::Reply> refusal = m_world->refuseSmsCode(phone, D::text(c.params, "sms_code"), c.address))
            return *refusal;
        // Type "0" unbinds the current number, type "1" binds a new one; any other type is
        // refused.
        const QString step = D::text(c.params, "type");
        if (step == QLatin1String("0")) {
            if (me->phone.isEmpty() || phone != me->phone)
                return World::error(400, QStringLiteral("手机号与绑定的不一致"));
            // An account never goes without a way in: without a social login the phone is changed, not removed.
            if (me->socialKey.isEmpty()) {
                // The refusal itself records the proof: the SMS code for the bound number was just
                // verified, which later lets type "1" replace it.
                m_boundPhoneProven.insert(me->id, now());
                return World::error(WalletDesk::kOnlyWayIn, QStringLiteral("手机号是账号唯一的登录方式，不能解绑，可以更换为新的手机号"));
            }
            m_world->setPhone(*me, QString());
            return ok();
        }
        if (step != QLatin1String("1"))
            return World::error(400, QStringLiteral("参数错误"));
        if (phone == me->phone)
            return World::error(400, QStringLiteral("新手机号与当前绑定的手机号相同"));
        // Binding the number the caller already owns gets here only when it differs from
        // me->phone, so the owner check excludes the caller.
        if (World::User* owner = m_world->userByPhone(phone); owner && owner != me)
            return World::error(400, QStringLiteral("该手机号已被绑定"));
        // A bound number is replaced only by whoever showed its code lately (the refused unbinding above).
        if (!me->phone.isEmpty()) {
            const auto proven = m_boundPhoneProven.constFind(me->id);
            if (proven == m_boundPhoneProven.constEnd() || now() - *proven > kBoundPhoneProofSeconds)
                return World::error(403, QStringLiteral("请先验证当前绑定的手机号"));
        }
        // The proof is used up, so each change needs a new verification.
        m_boundPhoneProven.remove(me->id);
        m_world->setPhone(*me, phone);
        return ok();
    }));

    m_world->setHandler("update_profile", signedIn([this, ok](const Call& c, World::User* me) {
        // Every field is checked before any is taken. A value the user already has passes as it is, so a
        // client that sends back the whole profile is never refused for a field it did not change.
        const QString nickname = D::text(c.params, "nickname");
        const QString gender = D::text(c.params, "gender");
        const QString image = D::text(c.params, "image");
        // Ties a parameter key to the user field it fills and its validator, so checking and
        // storing walk the same table.
        struct Field {
            const char* key;
            QString* stored;
            std::optional<QString> (*check)(const QString&);
        };
        const Field fields[] = {{"birth", &me->birth, &ProfileFields::checkBirth},
                                {"sign", &me->sign, &ProfileFields::checkSign},
                                {"city", &me->city, &ProfileFields::checkCity}};
        // Only the first failing check is kept; the later ones are skipped once `refusal` is set.
        std::optional<QString> refusal;
        if (!nickname.isEmpty() && nickname != me->nickname)
            refusal = ProfileFields::checkNickname(nickname);
        if (!refusal && !gender.isEmpty() && gender != me->gender)
            refusal = ProfileFields::checkGender(gender);
        for (const Field& f : fields) {
            const QString value = D::text(c.params, QLatin1String(f.key));
            // These fields count as sent when the key is present, even with an empty value,
            // whereas nickname, gender and image count only when non-empty.
            if (!refusal && c.params.contains(QLatin1String(f.key)) && value != *f.stored)
                refusal = f.check(value);
        }
        if (refusal)
            return World::error(400, *refusal);
        // The avatar must be an object the caller owns; this is checked after the text fields, so
        // their refusal comes first.
        if (!image.isEmpty() && !m_world->objects()->isOwnedBy(image, me->id))
            return World::error(400, QStringLiteral("头像不存在"));
        if (!nickname.isEmpty())
            me->nickname = nickname;
        if (!gender.isEmpty())
            me->gender = gender;
        if (!image.isEmpty())
            me->avatar = image;
        for (const Field& f : fields)
            if (c.params.contains(QLatin1String(f.key)))
                *f.stored = D::text(c.params, QLatin1String(f.key));
        // The birth date is normalized through ProfileFields every time, whether it was sent or
        // not.
        me->birth = ProfileFields::storedBirth(me->birth);
        return ok();
    }));

    m_world->setHandler("bind_alipay", signedIn([this, ok](const Call& c, World::User* me) {
        // Surrounding whitespace is trimmed before the check, and the trimmed values are what get
        // stored.
        const QString name = D::text(c.params, "alipay_name").trimmed();
        const QString account = D::text(c.params, "alipay_user").trimmed();
        if (const std::optional<QString> refusal = ProfileFields::checkAlipay(name, account))
            return World::error(400, *refusal);
        me->alipayName = name;
        me->alipayUser = account;
        return ok();
    }));

    m_world->setHandler("apply_cash", signedIn([this, ok](const Call& c, World::User* me) {
        if (me->type != QLatin1String("1"))
            return World::error(403, QStringLiteral("只有主播可以提现"));
        if (me->alipayUser.isEmpty())
            return World::error(400, QStringLiteral("请先绑定支付宝"));
        // The amount is in cents; a negative result is taken as a malformed value. The 100 * 100
        // bound is 10000 cents, the 100-yuan minimum.
        const qint64 amount = CallParams::cents(c.params, "money");
        if (amount < 0)
            return World::error(400, QStringLiteral("提现金额格式不正确"));
        if (amount < 100 * 100)
            return World::error(400, QStringLiteral("100元以上才可提现"));
        if (amount > me->rmbCents)
            return World::error(400, QStringLiteral("余额不足"));
        // The same amount to the same account again within the window is the same request sent twice.
        const QString fingerprint = me->alipayUser + u'|' + QString::number(amount);
        const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
        const auto last = m_lastWithdrawal.constFind(me->id);
        if (last != m_lastWithdrawal.constEnd() && last->first == fingerprint
            && nowMs - last->second < kRepeatWindowMs)
            return World::error(409, QStringLiteral("提现申请已提交，请勿重复提交"));
        if (!hasRecordIdsLeft(1))
            return noRecordIdLeft();
        // A withdrawal that is not stored did not happen: only a stored one makes the next the same request.
        m_world->afterCommit([this, userId = me->id, fingerprint, nowMs] {
            m_lastWithdrawal.insert(userId, {fingerprint, nowMs});
        });
        // The balance is deducted at once, and the request is recorded with status 0.
        me->rmbCents -= amount;
        addCashRecord(me->id, World::yuanText(amount), 0);
        return ok();
    }));

    // A page of 15, newest first: the records below `lastid` (from the newest for 0), read from the store.
    const std::pair<const char*, List> lists[] = {{"pay_log", List::Pay}, {"apply_cash_log", List::Cash},
                                                  {"gift_log", List::Gift}};
    // Each of the three list methods gets its own handler, with its List captured by value.
    for (const auto& [method, list] : lists) {
        m_world->setHandler(QString::fromLatin1(method), signedIn([this, list](const Call& c, World::User* me) {
            // A failed store read is the only nullopt case, and it gives a 500.
            const std::optional<QJsonArray> page = m_records.page(list, me->id, CallParams::integer(c.params, "lastid"),
                                                                  kPageSize);
            if (!page)
                return World::error(500, QStringLiteral("服务器存储失败，请稍后重试"));
            Reply reply;
            reply.value = *page;
            return reply;
        }));
    }

    m_world->setHandler("do_charge", signedIn([this, ok](const Call& c, World::User* me) {
        const QJsonObject package = item(D::text(c.params, "item_id"));
        if (package.isEmpty())
            return World::error(400, QStringLiteral("充值套餐不存在"));
        const QString payType = D::text(c.params, "pay_type");
        // Only Alipay orders are made here; WeChat Pay orders come from wx_get_package.
        if (payType != QLatin1String("alipay"))
            return World::error(400, QStringLiteral("不支持的支付方式"));
        // The order id is "Z", the epoch seconds and 12 hex characters; Alipay orders have no
        // prepay id.
        const Order& order = addOrder(Order{QStringLiteral("Z%1%2").arg(D::now(), D::randomHex(6)), QString(), me->id,
                                            package.value("id").toString(), payType, package.value("money").toString(),
                                            package.value("gold").toString().toLongLong()});
        return ok(QJsonObject{{"order_id", order.id}});
    }));

    m_world->setHandler("wx_get_package", signedIn([this, ok](const Call& c, World::User* me) {
        const QJsonObject package = item(D::text(c.params, "item_id"));
        if (package.isEmpty())
            return World::error(400, QStringLiteral("充值套餐不存在"));
        // The prepay id names the order's amount in fen after its last "-": it is all the paying
        // application is given, and the provider's notice states that amount.
        const QString money = package.value("money").toString();
        // The id is "W" plus seconds and hex, and the prepay id is "wx", 28 hex characters, "-"
        // and the price in fen from CallParams::cents.
        const Order& order = addOrder(Order{QStringLiteral("W%1%2").arg(D::now(), D::randomHex(6)),
                                            QStringLiteral("wx%1-%2").arg(D::randomHex(14)).arg(CallParams::cents(money)),
                                            me->id, package.value("id").toString(), QStringLiteral("wxpay"), money,
                                            package.value("gold").toString().toLongLong()});
        const kit::Settings& settings = kit::Settings::shared();
        const QString timestamp = D::now();
        const QString nonce = D::randomHex(16);
        // These fields are what the app's payment call is signed over with the API key; the reply
        // repeats the timestamp, nonce and prepay id it needs.
        const QVariantMap signedFields{
            {"appid", settings.string("services.wechatAppId")}, {"noncestr", nonce}, {"package", "Sign=WXPay"},
            {"partnerid", settings.string("pay.wechat.partnerId")}, {"prepayid", order.prepayId},
            {"timestamp", timestamp}};
        return ok(QJsonObject{
            {"timestamp", timestamp}, {"nonceStr", nonce}, {"prepay_id", order.prepayId}, {"signType", "MD5"},
            {"paySign", sdk::WeChatApp::signatureOfFields(signedFields, settings.string("pay.wechat.apiKey"))},
            {"goodsIDstr", order.itemId}, {"price", package.value("money").toString().toDouble()}});
    }));

    // The providers' notices come from the providers, not from a user: no session, but the provider's
    // signature over every field, then the order's own amount and state. A notice repeated for a paid order
    // is answered "success" (providers send again until they hear it) and credits nothing.
    m_world->setPlainFormMethod("notify_alipay");
    // The order is looked up only after the signature passes, and the lookup expires stale orders
    // first. An order of another pay type counts as missing.
    m_world->setHandler("notify_alipay", [this](const Call& c) {
        const kit::Settings& settings = kit::Settings::shared();
        if (!sdk::AlipayApp::noticeSignatureValid(
                c.params.toVariantMap(), settings.string(QStringLiteral("pay.alipay.providerPublicKey")).toLatin1()))
            return World::error(403, QStringLiteral("签名无效"));
        Order* it = liveOrder(D::text(c.params, "out_trade_no"));
        if (!it || it->payType != QLatin1String("alipay"))
            return World::error(404, QStringLiteral("订单不存在"));
        const QString seller = settings.string(QStringLiteral("pay.alipay.seller"));
        // The seller id is compared only when a seller is configured; the amount is compared in
        // cents against the order's price.
        if (D::text(c.params, "trade_status") != QLatin1String("TRADE_SUCCESS")
            || CallParams::cents(c.params, "total_fee") != CallParams::cents(it->money)
            || (!seller.isEmpty() && D::text(c.params, "seller_id") != seller))
            return World::error(400, QStringLiteral("支付信息不符"));
        return credit(*it);
    });

    m_world->setPlainFormMethod("notify_wxpay");
    // With no API key configured, every WeChat notice is refused.
    m_world->setHandler("notify_wxpay", [this](const Call& c) {
        const kit::Settings& settings = kit::Settings::shared();
        const QString apiKey = settings.string(QStringLiteral("pay.wechat.apiKey"));
        if (apiKey.isEmpty()
            || D::text(c.params, "sign") != sdk::WeChatApp::signatureOfFields(c.params.toVariantMap(), apiKey))
            return World::error(403, QStringLiteral("签名无效"));
        // WeChat notices name the prepay id, which is mapped back to the order id; an unknown
        // prepay id maps to an empty id and is not found.
        Order* it = liveOrder(m_prepay.value(D::text(c.params, "prepay_id")));
        if (!it)
            return World::error(404, QStringLiteral("订单不存在"));
        const QString partner = settings.string(QStringLiteral("pay.wechat.partnerId"));
        // The notice states the amount paid, in fen; one that does not is no proof of this order's payment.
        if (D::text(c.params, "return_code") != QLatin1String("SUCCESS")
            || D::text(c.params, "result_code") != QLatin1String("SUCCESS")
            || D::text(c.params, "appid") != settings.string(QStringLiteral("services.wechatAppId"))
            || (!partner.isEmpty() && D::text(c.params, "mch_id") != partner)
            || D::text(c.params, "total_fee") != QString::number(CallParams::cents(it->money)))
            return World::error(400, QStringLiteral("支付信息不符"));
        return credit(*it);
    });

    // The state of one of the user's own recharge orders, by its id or its WeChat Pay prepay id: an application
    // whose payment the provider made but whose notice has not been answered yet asks until it is paid. An
    // order of another user, or one that expired unpaid, is not found.
    m_world->setHandler("order_status", signedIn([this, ok](const Call& c, World::User* me) {
        const QString asked = D::text(c.params, "order_id");
        // The value asked for is tried first as a prepay id; when no mapping exists it is used as
        // the order id itself.
        const Order* order = liveOrder(m_prepay.value(asked, asked));
        if (!order || order->userId != me->id)
            return World::error(404, QStringLiteral("订单不存在"));
        return ok(QJsonObject{{"order_id", order->id}, {"paid", order->paid ? 1 : 0},
                              {"member_gold", QString::number(me->gold)}});
    }));

    m_world->setHandler("applepay_check", signedIn([this](const Call& c, World::User* me) {
        // Any outcome of the receipt check, refusal or success, is returned as it is.
        return checkReceipt(*me, D::text(c.params, "receipt"));
    }));

    m_world->setHandler("qiniu_token", signedIn([this, ok](const Call& c, World::User* me) {
        // The upload token is issued for the caller's id by the world's object store.
        return ok(QJsonObject{{"qiniu_token", m_world->objects()->issueToken(me->id)}});
    }));
}

} // namespace devserver
