/* Membership state and account of a firm, and the dues bills.
   schema/README.md explains the rules of both bodies. */

create exception E_NO_DUES 'У фирмы нет членских взносов';
create exception E_FIRM_LEFT 'Фирма выбыла из ВИРДА';

set term ^ ;

create procedure member (FIRM_ID integer)
returns (
    RN integer,
    STATE varchar(20) collate UTF8,
    ENTER_DATE date,
    VV integer,
    ODO integer,
    NUCLEAR boolean,
    DANGER boolean,
    INSURE_DATE date,
    INSURE_SUM integer,
    BILL_CHV numeric(18,2),
    PAID_CHV numeric(18,2),
    BALANS_CHV numeric(18,2),
    BILL_VV numeric(18,2),
    PAID_VV numeric(18,2),
    BILL_ODO numeric(18,2),
    PAID_ODO numeric(18,2))
as
declare variable found_ boolean = false;
declare variable d_date date;
declare variable d_rn smallint;
declare variable d_vv integer;
declare variable d_odo integer;
declare variable d_nuclear boolean;
declare variable d_danger boolean;
declare variable d_insure_date date;
declare variable d_insure_sum integer;
declare variable d_effect smallint;
declare variable pay_rows bigint; /* count(*) is BIGINT: an account outgrows a SMALLINT */
declare variable state_known boolean = false;
declare variable enter_known boolean = false;
begin
    /* the newest decision that says a thing decides it */
    for select p.DATE_, p.RN, p.VV, p.ODO, p.NUCLEAR, p.DANGER, p.INSURE_DATE, p.INSURE_SUM,
               coalesce(d.EFFECT, 0)
        from P_I p left join DECISION d on d.ID = p.DECISION_ID
        where p.FIRM_ID = :FIRM_ID
        order by p.FIRM_ID desc, p.DATE_ desc, p.ID desc, p.KIND desc
        into :d_date, :d_rn, :d_vv, :d_odo, :d_nuclear, :d_danger, :d_insure_date,
             :d_insure_sum, :d_effect
    do
    begin
        found_ = true;
        if (RN is null) then RN = d_rn;
        if (VV is null) then VV = d_vv;
        if (ODO is null) then ODO = d_odo;
        if (NUCLEAR is null) then NUCLEAR = d_nuclear;
        if (DANGER is null) then DANGER = d_danger;
        if (INSURE_DATE is null and d_insure_date is not null) then
        begin
            INSURE_DATE = d_insure_date;
            INSURE_SUM = d_insure_sum;
        end
        if (not state_known and d_effect > 0) then
        begin
            state_known = true;
            /* separate literals: iif() would pad the shorter one to the longer one's length */
            if (d_effect = 1) then
                STATE = 'действующий';
            else
                STATE = 'выбывший';
        end
        if (not enter_known and d_effect = 1) then
        begin
            enter_known = true;
            ENTER_DATE = d_date;
        end
    end

    /* bills count once they are due; payments count whenever they are dated */
    select
        sum(iif(KIND = 'членские' and COST < 0 and PAYDATE <= current_date, -COST, 0)),
        sum(iif(KIND = 'членские' and COST > 0, COST, 0)),
        sum(iif(KIND = 'ВВ' and COST < 0 and PAYDATE <= current_date, -COST, 0)),
        sum(iif(KIND = 'ВВ' and COST > 0, COST, 0)),
        sum(iif(KIND = 'ОДО' and COST < 0 and PAYDATE <= current_date, -COST, 0)),
        sum(iif(KIND = 'ОДО' and COST > 0, COST, 0)),
        count(*)
    from PAY where FIRM_ID = :FIRM_ID
    into :BILL_CHV, :PAID_CHV, :BILL_VV, :PAID_VV, :BILL_ODO, :PAID_ODO, :pay_rows;

    if (not found_ and pay_rows = 0) then
        exit;
    BILL_CHV = coalesce(BILL_CHV, 0);
    PAID_CHV = coalesce(PAID_CHV, 0);
    BALANS_CHV = PAID_CHV - BILL_CHV;
    BILL_VV = coalesce(BILL_VV, 0);
    PAID_VV = coalesce(PAID_VV, 0);
    BILL_ODO = coalesce(BILL_ODO, 0);
    PAID_ODO = coalesce(PAID_ODO, 0);
    suspend;
end^

create procedure ADD_BILLS (FIRM_ID integer, SHIFT integer)
as
declare variable state_ varchar(20) collate UTF8;
declare variable vv_ integer;
declare variable odo_ integer;
declare variable bf_ varchar(1) collate UTF8;
declare variable amount_ integer;
declare variable month_ integer;
declare variable year_ integer;
declare variable first_day date;
declare variable month_name varchar(20);
declare variable locked_ integer;
begin
    /* one billing of a firm at a time: a second one at the same moment would not yet see the
       first one's bills and bill the same months again; it is refused while the first holds
       the firm, and later finds those months billed */
    select ID from FIRM where ID = :FIRM_ID with lock into :locked_;
    select STATE, VV, ODO from member(:FIRM_ID) into :state_, :vv_, :odo_;
    if (state_ = 'выбывший') then
        exception E_FIRM_LEFT 'Фирма выбыла из ВИРДА: счета на членские взносы ей не выставляются';

    select first 1 left(p.BUSINESS, 1)
    from P_I p join DECISION d on d.ID = p.DECISION_ID
    where p.FIRM_ID = :FIRM_ID and d.EFFECT = 1
    order by p.DATE_ desc
    into :bf_;
    bf_ = coalesce(bf_, 'С');

    select amount from chv where vv = :vv_ and odo = :odo_ and virda = :bf_ into :amount_;
    if (amount_ is null or amount_ <= 0) then
        exception E_NO_DUES 'У фирмы нет членских взносов: для её взносов в КФ (ВВ '
            || coalesce(vv_, 'не указан') || ', ОДО ' || coalesce(odo_, 'не указан')
            || ') размер членских взносов не задан';

    year_ = extract(year from current_date);
    month_ = extract(month from current_date) + coalesce(SHIFT, 0) + 1;
    if (month_ < 1) then month_ = 1;
    while (month_ <= 12) do
    begin
        first_day = cast(year_ || '-' || month_ || '-01' as date);
        if (not exists(select 1 from PAY
                       where FIRM_ID = :FIRM_ID and KIND = 'членские' and COST < 0
                         and PAYDATE between :first_day
                             and dateadd(-1 day to dateadd(1 month to :first_day)))) then
        begin
            month_name = decode(month_, 1, 'январь', 2, 'февраль', 3, 'март', 4, 'апрель',
                5, 'май', 6, 'июнь', 7, 'июль', 8, 'август', 9, 'сентябрь', 10, 'октябрь',
                11, 'ноябрь', 'декабрь');
            insert into PAY (FIRM_ID, PAYDATE, KIND, COST, DESCR, BF, Y)
            values (:FIRM_ID, :first_day, 'членские', -:amount_,
                    'Членские взносы за ' || :month_name || ' ' || :year_ || ' г.', :bf_, :year_);
        end
        month_ = month_ + 1;
    end
end^

set term ; ^

commit;
