/* The register database as the association has kept it before versions were recorded:
   the tables, keys and generators, the values the database fills itself, the procedures
   member and ADD_BILLS, and the dictionary marks. Version 1 of the schema; the numbered
   scripts of steps/ take it to the current version. Run by isql on a database created with
   the default character set UTF8 and the collation UNICODE. */

create generator GEN_FIRM_ID;
create generator GEN_PAY_ID;
create generator GEN_ORD_ID;
create generator GEN_PERSON_ID;

/* Codes (legal forms, kinds, business fields, insurers) compare by their bytes: they are
   matched, never sorted for reading, and the procedures compare them row by row. Names keep
   the database's UNICODE collation, which sorts as Russian readers expect. */

/* Dictionaries */

create table OPF (
    SHORT_NAME varchar(10) not null collate UTF8,
    NAME varchar(100),
    NAME_R varchar(100),
    constraint PK_OPF primary key (SHORT_NAME)
);

create table SUBJECT (
    ID smallint not null,
    NAME varchar(50),
    constraint PK_SUBJECT primary key (ID)
);

create table POST (
    ID smallint not null,
    NAME varchar(50),
    constraint PK_POST primary key (ID)
);

create table insurer (
    RN varchar(4) not null collate UTF8,
    NAME varchar(150),
    constraint PK_INSURER primary key (RN)
);

create table PAY_KIND (
    CODE varchar(10) not null collate UTF8,
    NAME varchar(50),
    constraint PK_PAY_KIND primary key (CODE)
);

create table pkind (
    ID smallint not null,
    NAME varchar(50),
    constraint PK_PKIND primary key (ID)
);

/* EFFECT tells what a decision does to a firm's membership (see README.md):
   0 changes its data only, 1 admits it, 2 expels it (or records its exit),
   3 transfers it to another association. */
create table DECISION (
    ID smallint not null,
    NAME varchar(300),
    EFFECT smallint default 0 not null,
    constraint PK_DECISION primary key (ID),
    constraint CHK_DECISION_EFFECT check (EFFECT between 0 and 3)
);

create table checkkind (
    ID smallint not null,
    NAME varchar(50),
    constraint PK_CHECKKIND primary key (ID)
);

create table np (
    ID integer not null,
    NAME varchar(1000),
    constraint PK_NP primary key (ID)
);

create table business_field (
    abbreviation varchar(1) not null collate UTF8,
    NAME varchar(100),
    constraint PK_BUSINESS_FIELD primary key (abbreviation)
);

create table chv (
    vv integer not null,
    odo integer not null,
    virda varchar(1) not null collate UTF8,
    amount integer,
    constraint PK_CHV primary key (vv, odo, virda),
    constraint FK_CHV_BF foreign key (virda) references business_field (abbreviation)
        on update cascade
);

/* Firms and their people */

create table FIRM (
    ID integer not null,
    OPF varchar(10) not null collate UTF8,
    NAME varchar(255) not null,
    SHORTNAME varchar(255),
    INN bigint not null,
    OGRN bigint not null,
    LICENSE varchar(50),
    WEB varchar(50),
    EMAIL varchar(50),
    AFFILANT boolean default false,
    CHECKED boolean default true,
    POSTALCODE integer,
    CITY varchar(50),
    DISTRICT varchar(50),
    LOCALITY varchar(50),
    STREET varchar(200),
    NUMBER smallint,
    BUILDING varchar(50),
    FLAT varchar(10),
    SUBJECTID smallint,
    ADRESS varchar(400),
    ADRESS_FAKT varchar(300),
    COMMENT blob sub_type text,
    EMP_HI_COUNT integer default 0,
    EMP_TECHO_COUNT integer default 0,
    EMP_WORKER_COUNT integer default 0,
    EMP_COUNT integer,
    CONTROL_DATE date,
    REG_DATE date,
    WORK_AREA varchar(300),
    INSURANCE_COMPANY varchar(300),
    IRN varchar(4) collate UTF8,
    OLDCF integer,
    VV_NR integer,
    ODO_NR integer,
    VIDS varchar(255),
    MODIFIED timestamp,
    NICKNAME varchar(100),
    constraint PK_FIRM primary key (ID),
    constraint FK_FIRM_OPF foreign key (OPF) references OPF (SHORT_NAME) on update cascade,
    constraint FK_FIRM_SUBJECT foreign key (SUBJECTID) references SUBJECT (ID) on update cascade,
    constraint FK_FIRM_INSURER foreign key (IRN) references insurer (RN) on update cascade
);

/* LASTNOK is the date of the person's last independent qualification assessment;
   NEXTNOK, the date the next one is due, follows from it (see README.md). */
create table PERSON (
    ID integer not null,
    F varchar(30),
    I varchar(30),
    O varchar(30),
    PHONE bigint,
    CELLPHONE bigint,
    POST_ID smallint,
    COMMENT varchar(255),
    FIRM_ID integer,
    NRS_ID varchar(20),
    RETRAINING date,
    LASTNOK date,
    NEXTNOK computed by (dateadd(5 year to LASTNOK)),
    constraint PK_PERSON primary key (ID),
    constraint FK_PERSON_FIRM foreign key (FIRM_ID) references FIRM (ID),
    constraint FK_PERSON_POST foreign key (POST_ID) references POST (ID) on update cascade
);

create table PHONE (
    FIRM_ID integer not null,
    NUMER varchar(30) not null,
    COMMENT varchar(100),
    constraint PK_PHONE primary key (FIRM_ID, NUMER),
    constraint FK_PHONE_FIRM foreign key (FIRM_ID) references FIRM (ID)
);

/* Dues bills (negative COST) and payments received (positive COST) */

create table PAY (
    ID integer not null,
    FIRM_ID integer not null,
    PAYDATE date not null,
    KIND varchar(10) default 'членские' not null collate UTF8,
    COST numeric(18,2) not null,
    DESCR blob sub_type text,
    BF varchar(1) collate UTF8,
    Y smallint,
    constraint PK_PAY primary key (ID),
    constraint FK_PAY_FIRM foreign key (FIRM_ID) references FIRM (ID),
    constraint FK_PAY_KIND foreign key (KIND) references PAY_KIND (CODE) on update cascade
);

/* Membership decisions */

create table PROTOCOL (
    ID smallint not null,
    DATE_ date not null,
    BUSINESS varchar(10) not null collate UTF8,
    KIND smallint not null,
    constraint PK_PROTOCOL primary key (ID, DATE_, BUSINESS, KIND),
    constraint FK_PROTOCOL_KIND foreign key (KIND) references pkind (ID) on update cascade
);

create table P_I (
    ID smallint not null,
    DATE_ date not null,
    BUSINESS varchar(10) not null collate UTF8,
    KIND smallint not null,
    FIRM_ID integer not null,
    DECISION_ID smallint,
    RN smallint,
    NEWVIRDA varchar(100),
    CF2NEWVIRDA integer,
    CF4 integer,
    CF14 integer,
    VV integer,
    ODO integer,
    NUCLEAR boolean,
    DANGER boolean,
    INSURE_DATE date,
    INSURE_SUM integer,
    TIMING smallint,
    COMMENT varchar(200),
    constraint PK_P_I primary key (ID, DATE_, BUSINESS, KIND, FIRM_ID),
    constraint FK_P_I_PROTOCOL foreign key (ID, DATE_, BUSINESS, KIND)
        references PROTOCOL (ID, DATE_, BUSINESS, KIND) on update cascade,
    constraint FK_P_I_FIRM foreign key (FIRM_ID) references FIRM (ID),
    constraint FK_P_I_KIND foreign key (KIND) references pkind (ID) on update cascade,
    constraint FK_P_I_DECISION foreign key (DECISION_ID) references DECISION (ID)
        on update cascade
);

/* Orders and inspections */

create table ORD (
    BF varchar(1) not null collate UTF8,
    ID smallint not null,
    Y smallint not null,
    DATE_ date not null,
    START_DATE date,
    STOP_DATE date,
    constraint PK_ORD primary key (BF, DATE_),
    constraint UQ_ORD_NUMBER unique (ID, Y, BF)
);

create table FIRMCHECK (
    ORD_ID smallint not null,
    ORD_Y integer not null,
    FIRM_ID integer not null,
    BF varchar(1) not null collate UTF8,
    N varchar(10),
    KIND smallint,
    DATE_ date,
    DOCX blob sub_type 0,
    CHECK_RESULT blob sub_type text,
    constraint PK_FIRMCHECK primary key (ORD_ID, ORD_Y, FIRM_ID, BF),
    constraint FK_FIRMCHECK_ORD foreign key (ORD_ID, ORD_Y, BF) references ORD (ID, Y, BF)
        on update cascade,
    constraint FK_FIRMCHECK_FIRM foreign key (FIRM_ID) references FIRM (ID),
    constraint FK_FIRMCHECK_KIND foreign key (KIND) references checkkind (ID) on update cascade
);

create table CHECKNP (
    ORD_ID integer not null,
    ORD_Y integer not null,
    N varchar(10) not null,
    NP_ID integer not null,
    RESULT blob sub_type text,
    NOTICE blob sub_type text,
    constraint PK_CHECKNP primary key (ORD_ID, ORD_Y, N, NP_ID),
    constraint FK_CHECKNP_NP foreign key (NP_ID) references np (ID) on update cascade
);

/* The program's own machinery */

create table IBE$REPORTS (
    IBE$REPORT_ID integer not null,
    IBE$REPORT_PARENT_ID integer,
    IBE$REPORT_NAME varchar(100),
    IBE$REPORT_SOURCE blob sub_type 0,
    IBE$REPORT_RIGHTS varchar(255),
    COPIES integer,
    constraint PK_IBE$REPORTS primary key (IBE$REPORT_ID)
);

create table interface (
    name varchar(63) not null,
    constraint PK_INTERFACE primary key (name)
);

commit;

/* Values the database fills itself */

set term ^ ;

create trigger PAY_BI for PAY
active before insert position 0
as
begin
    if (new.ID is null) then
        new.ID = gen_id(GEN_PAY_ID, 1);
    if (new.Y is null and new.PAYDATE is not null) then
        new.Y = extract(year from new.PAYDATE);
end^

create trigger PERSON_BI for PERSON
active before insert position 0
as
begin
    if (new.ID is null) then
        new.ID = gen_id(GEN_PERSON_ID, 1);
end^

create trigger ORD_BI for ORD
active before insert position 0
as
begin
    if (new.ID is null) then
        new.ID = gen_id(GEN_ORD_ID, 1);
    if (new.Y is null and new.DATE_ is not null) then
        new.Y = extract(year from new.DATE_);
end^

/* The full address: postal code, region, district, city, settlement, street, house,
   building and office, each present part once, joined by ", ". */
create function FIRM_FULL_ADDRESS (
    POSTALCODE integer, SUBJECTID smallint, DISTRICT varchar(50), CITY varchar(50),
    LOCALITY varchar(50), STREET varchar(200), HOUSE smallint, BUILDING varchar(50),
    FLAT varchar(10))
returns varchar(400)
as
declare variable region varchar(50);
declare variable result varchar(1000);
begin
    select NAME from SUBJECT where ID = :SUBJECTID into :region;
    result = iif(POSTALCODE is null, '', ', ' || POSTALCODE)
        || iif(coalesce(trim(region), '') = '', '', ', ' || trim(region))
        || iif(coalesce(trim(DISTRICT), '') = '', '', ', ' || trim(DISTRICT))
        || iif(coalesce(trim(CITY), '') = '', '', ', ' || trim(CITY))
        || iif(coalesce(trim(LOCALITY), '') = '', '', ', ' || trim(LOCALITY))
        || iif(coalesce(trim(STREET), '') = '', '', ', ' || trim(STREET))
        || iif(HOUSE is null, '', ', д. ' || HOUSE)
        || iif(coalesce(trim(BUILDING), '') = '', '', ', корп. ' || trim(BUILDING))
        || iif(coalesce(trim(FLAT), '') = '', '', ', оф. ' || trim(FLAT));
    return left(substring(result from 3), 400);
end^

create trigger FIRM_BIU for FIRM
active before insert or update position 0
as
begin
    new.ADRESS = FIRM_FULL_ADDRESS(new.POSTALCODE, new.SUBJECTID, new.DISTRICT, new.CITY,
        new.LOCALITY, new.STREET, new.NUMBER, new.BUILDING, new.FLAT);
    new.MODIFIED = current_timestamp;
end^

/* a renamed region changes the full address of its firms */
create trigger SUBJECT_AU for SUBJECT
active after update position 0
as
begin
    if (new.NAME is distinct from old.NAME or new.ID <> old.ID) then
        update FIRM set SUBJECTID = SUBJECTID where SUBJECTID = new.ID;
end^

set term ; ^

commit;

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
declare variable pay_rows smallint;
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

/* Dictionary marks: the dictionary editor lists the tables whose description holds
   "(словарь)" and titles them with the text in front of the mark (at most 50 characters). */

comment on table OPF is 'Организационно-правовые формы (словарь)';
comment on table SUBJECT is 'Регионы (словарь)';
comment on table POST is 'Должности (словарь)';
comment on table PAY_KIND is 'Виды платежей (словарь)';
comment on table pkind is 'Виды протоколов (словарь)';
comment on table DECISION is 'Решения (движение) (словарь)';
comment on table insurer is 'Страховщики (словарь)';
comment on table checkkind is 'Виды проверок (словарь)';
comment on table np is 'Направления проверок (словарь)';
comment on table business_field is 'Виды деятельности (словарь)';
comment on table chv is 'Членские взносы в месяц (словарь)';

/* Rows the program itself writes and so relies on */

insert into business_field (abbreviation, NAME) values ('С', 'Строительство');
insert into PAY_KIND (CODE, NAME) values ('членские', 'Членские взносы');
insert into PAY_KIND (CODE, NAME) values ('вст', 'Вступительный взнос');
insert into PAY_KIND (CODE, NAME) values ('ВВ', 'Взнос в КФ возмещения вреда');
insert into PAY_KIND (CODE, NAME) values ('ОДО', 'Взнос в КФ обеспечения договорных обязательств');
insert into OPF (SHORT_NAME, NAME, NAME_R) values ('ООО', 'Общество с ограниченной ответственностью',
    'Общества с ограниченной ответственностью');

commit;
