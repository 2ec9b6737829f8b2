/* Values the database fills itself */

create exception E_ACT_FINDINGS 'У акта уже есть другие результаты по тому же направлению';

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

create trigger PAY_UNMATCHED_BI for PAY_UNMATCHED
active before insert position 0
as
begin
    if (new.ID is null) then
        new.ID = gen_id(GEN_PAY_UNMATCHED_ID, 1);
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

/* Findings (CHECKNP) belong to an act: its order and its number. Several inspections of one
   order may share an act, and with it the findings. The findings go with the last inspection
   of their act, and follow the act when it is renumbered or its order is (the order's key
   reaches the inspections by cascade). Where the new act has other findings on the same
   direction the change is refused rather than one of them lost; an act with findings keeps
   a number. */
create trigger FIRMCHECK_AD for FIRMCHECK
active after delete position 0
as
begin
    if (old.N is not null and not exists(select 1 from FIRMCHECK
            where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N)) then
        delete from CHECKNP where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N;
end^

create trigger FIRMCHECK_AU for FIRMCHECK
active after update position 0
as
begin
    if (old.N is null or (new.ORD_ID = old.ORD_ID and new.ORD_Y = old.ORD_Y
            and new.N is not distinct from old.N)) then
        exit;
    if (not exists(select 1 from CHECKNP
            where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N)) then
        exit;
    if (new.N is null) then
        exception E_ACT_FINDINGS 'У акта ' || old.N || ' есть результаты проверки: номер акта нельзя стереть';
    if (exists(select 1 from CHECKNP f join CHECKNP t on t.ORD_ID = new.ORD_ID
            and t.ORD_Y = new.ORD_Y and t.N = new.N and t.NP_ID = f.NP_ID
            where f.ORD_ID = old.ORD_ID and f.ORD_Y = old.ORD_Y and f.N = old.N
            and (t.RESULT is distinct from f.RESULT or t.NOTICE is distinct from f.NOTICE))) then
        exception E_ACT_FINDINGS 'У акта ' || new.N || ' уже есть другие результаты по тем же направлениям, что у акта ' || old.N;
    insert into CHECKNP (ORD_ID, ORD_Y, N, NP_ID, RESULT, NOTICE)
        select new.ORD_ID, new.ORD_Y, new.N, f.NP_ID, f.RESULT, f.NOTICE from CHECKNP f
        where f.ORD_ID = old.ORD_ID and f.ORD_Y = old.ORD_Y and f.N = old.N
            and not exists(select 1 from CHECKNP t where t.ORD_ID = new.ORD_ID
                and t.ORD_Y = new.ORD_Y and t.N = new.N and t.NP_ID = f.NP_ID);
    /* another inspection still holding the old act keeps its findings */
    if (not exists(select 1 from FIRMCHECK
            where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N)) then
        delete from CHECKNP where ORD_ID = old.ORD_ID and ORD_Y = old.ORD_Y and N = old.N;
end^

set term ; ^

commit;
