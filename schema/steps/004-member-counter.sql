/* member counts a firm's account rows in a BIGINT: count(*) is BIGINT, and a counter
   of SMALLINT failed for a firm with more than 32 767 rows. The body is otherwise the same. */

set term ^ ;

alter procedure member (FIRM_ID integer)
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

set term ; ^
